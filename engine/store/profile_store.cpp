#include "engine/store/profile_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace ss {
namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

constexpr int kFormatVersion = 1;
// Other tools are not meant to hold the file while the game runs; this only rides out a brief overlap.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

struct Slot {
    ProfileStore::Value value;
    bool pending = false;  // changed since the last successful Commit
};
using Map = std::map<std::string, Slot, std::less<>>;

std::string Describe(const std::filesystem::path& path) {
    return path.empty() ? std::string("in-memory profile") : "profile '" + path.string() + "'";
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& cause) {
    throw ProfileError(Describe(path) + ": " + cause);
}

// SQLite's message, plus the OS's reason when the failure came from the file system.
std::string Cause(sqlite3* db, int rc) {
    std::string cause = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    if (db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL)) {
        if (int err = sqlite3_system_errno(db); err != 0) {
            cause += " (" + std::generic_category().message(err) + ")";
        }
    }
    return cause;
}

Stmt Prepare(sqlite3* db, std::string_view sql, const std::filesystem::path& path) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) Fail(path, Cause(db, rc));
    return stmt;
}

void Exec(sqlite3* db, const char* sql, const std::filesystem::path& path) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        Fail(path, Cause(db, rc));
    }
}

// The first column of the first row of a query that always yields one.
int64_t QueryInt(sqlite3* db, const char* sql, const std::filesystem::path& path) {
    Stmt stmt = Prepare(db, sql, path);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) Fail(path, Cause(db, rc));
    return sqlite3_column_int64(stmt.get(), 0);
}

std::string Text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Reading the rows does not visit every page (the key index, free pages): a file damaged there
// opens and then fails at the first write, after WAL has already rewritten its header.
void CheckIntact(sqlite3* db, const std::filesystem::path& path) {
    Stmt stmt = Prepare(db, "PRAGMA integrity_check(1)", path);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) Fail(path, "the file is damaged: " + Cause(db, rc));
    std::string got = Text(stmt.get(), 0);
    if (got == "ok") return;
    std::replace(got.begin(), got.end(), '\n', ' ');  // one line in the log
    Fail(path, "the file is damaged: " + got);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

// Leaves no transaction open when validation or set-up bails out half way.
class RollbackGuard {
public:
    explicit RollbackGuard(sqlite3* db) : db_(db) {}
    ~RollbackGuard() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    RollbackGuard(const RollbackGuard&) = delete;
    RollbackGuard& operator=(const RollbackGuard&) = delete;

private:
    sqlite3* db_;
};

void CheckColumns(sqlite3* db, const std::filesystem::path& path) {
    const int64_t tables = QueryInt(
        db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs' COLLATE NOCASE",
        path);
    if (tables == 0) Fail(path, "no prefs table (user_version is 1)");

    struct Column {
        std::string name, type;
        bool notNull;
        int pk;
    };
    std::vector<Column> found;
    Stmt stmt = Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", path);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        found.push_back({Text(stmt.get(), 0), Text(stmt.get(), 1), sqlite3_column_int(stmt.get(), 2) != 0,
                         sqlite3_column_int(stmt.get(), 3)});
    }
    if (rc != SQLITE_DONE) Fail(path, Cause(db, rc));

    // The format is public and exact: key must be the text primary key, and value must have no
    // declared type, since any type affinity would convert integers and numeric-looking strings.
    const bool ok = found.size() == 2 && EqualNoCase(found[0].name, "key") &&
                    EqualNoCase(found[0].type, "TEXT") && found[0].notNull && found[0].pk == 1 &&
                    EqualNoCase(found[1].name, "value") && found[1].type.empty() && found[1].notNull &&
                    found[1].pk == 0;
    if (!ok) {
        std::string got;
        for (const Column& c : found) {
            if (!got.empty()) got += ", ";
            got += c.name;
            if (!c.type.empty()) got += " " + c.type;
            if (c.pk) got += " PRIMARY KEY";
            if (c.notNull) got += " NOT NULL";
        }
        Fail(path, "prefs table has the wrong columns (" + got +
                       "); expected (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
    }
}

void LoadRows(sqlite3* db, const std::filesystem::path& path, const ProfileSchema& schema, Map& values) {
    Stmt stmt = Prepare(db, "SELECT key, value FROM prefs", path);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) Fail(path, "a key in prefs is not text");
        std::string key = Text(stmt.get(), 0);
        const int type = sqlite3_column_type(stmt.get(), 1);
        if (auto want = schema.find(key); want != schema.end()) {
            if (want->second == ProfileKind::Int && type == SQLITE_TEXT)
                Fail(path, "key '" + key + "' holds text where the game keeps an integer");
            if (want->second == ProfileKind::String && type == SQLITE_INTEGER)
                Fail(path, "key '" + key + "' holds an integer where the game keeps text");
        }
        switch (type) {
            case SQLITE_INTEGER: {
                const int64_t v = sqlite3_column_int64(stmt.get(), 1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    Fail(path, "key '" + key + "' holds " + std::to_string(v) +
                                   ", outside the 32-bit integer range");
                }
                values.insert_or_assign(std::move(key), Slot{static_cast<int>(v)});
                break;
            }
            case SQLITE_TEXT:
                values.insert_or_assign(std::move(key), Slot{Text(stmt.get(), 1)});
                break;
            case SQLITE_FLOAT:
                Fail(path, "key '" + key + "' holds a real number, neither an integer nor text");
            case SQLITE_BLOB:
                Fail(path, "key '" + key + "' holds a blob, neither an integer nor text");
            default:
                Fail(path, "key '" + key + "' holds NULL, neither an integer nor text");
        }
    }
    if (rc != SQLITE_DONE) Fail(path, Cause(db, rc));
}

// Copies the WAL back into the database off the frame thread. A checkpoint fsyncs the file, which
// costs ~10 ms here; SQLite's own auto-checkpoint would run it inside whichever Commit crosses the
// threshold, a hitch every ~1000 frames that write. A passive checkpoint on a second connection does
// not block the writer. The WAL only starts over once a checkpoint has caught up with it, which needs
// a gap between commits longer than the checkpoint; if commits come faster than that, the WAL is
// bounded by checkpointing inline after all. Started on first need; without threads, runs inline.
class Checkpointer {
public:
    static constexpr int kWalPages = 1000;        // SQLite's default auto-checkpoint threshold
    static constexpr int kInlineWalPages = 4000;  // ~16 MB

    explicit Checkpointer(std::string location) : location_(std::move(location)) {}
    ~Checkpointer() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Registered as the store connection's WAL hook, which also turns off SQLite's auto-checkpoint.
    static int OnCommit(void* self, sqlite3* db, const char*, int walPages) noexcept {
        try {
            if (walPages >= kInlineWalPages) {
                // Busy while the thread finishes its last run, which is no longer renewed; the next
                // commit retries.
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            } else if (walPages >= kWalPages) {
                static_cast<Checkpointer*>(self)->Request(db);
            }
        } catch (...) {
            // Nothing may unwind through SQLite; a missed checkpoint is retried at the next commit.
        }
        return SQLITE_OK;
    }

private:
    void Request(sqlite3* db) {
        if (!thread_.joinable() && !inline_) Start();
        if (inline_) {
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            requested_ = true;
        }
        wake_.notify_one();
    }

    void Start() {
        inline_ = !StartThread();
        if (inline_) db_.reset();
    }

    bool StartThread() {
        if (sqlite3_threadsafe() == 0) return false;
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(location_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db_.reset(raw);
        // A connection only knows the file is in WAL mode once it has read it.
        if (rc != SQLITE_OK ||
            sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return requested_ || stop_; });
            if (stop_) return;
            requested_ = false;
            lock.unlock();
            // A failure (busy, I/O) only leaves the WAL longer; the next request tries again.
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    const std::string location_;
    bool inline_ = false;  // checkpoint on the caller's thread; touched by the frame thread only
    Db db_;                // used by the thread only, once started
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace

struct ProfileStore::Impl {
    std::filesystem::path path;
    Db db;
    // Declared after db, so they are finalized and the checkpointer's connection closed before db closes
    // (the last connection to close checkpoints and removes the WAL).
    Stmt begin, commit, rollback, upsert;
    std::unique_ptr<Checkpointer> checkpointer;  // file profiles only
    Map values;
    std::vector<Map::iterator> pending;  // std::map iterators stay valid; nothing is ever erased

    static std::unique_ptr<Impl> Open(const std::filesystem::path& path, const std::string& location,
                                      bool inMemory, const ProfileSchema& schema);

    void Rollback() {
        if (!sqlite3_get_autocommit(db.get())) {
            sqlite3_step(rollback.get());
            sqlite3_reset(rollback.get());
        }
    }
};

ProfileStore::ProfileStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProfileStore::~ProfileStore() = default;

// Nothing in the file may change until it has been validated completely: a profile we cannot read
// is the player's progress, and another tool (or a newer game) may still understand it.
std::unique_ptr<ProfileStore::Impl> ProfileStore::Impl::Open(const std::filesystem::path& path,
                                                             const std::string& location, bool inMemory,
                                                             const ProfileSchema& schema) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;

    sqlite3* raw = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(location.c_str(), &raw, flags, nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK) Fail(path, "cannot open: " + Cause(raw, rc));
    sqlite3* db = raw;
    if (sqlite3_db_readonly(db, "main") == 1) Fail(path, "cannot open: the file is read-only");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file comes from outside; keep any functions its schema might name from running.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    bool fresh = false;
    {
        RollbackGuard guard(db);
        Exec(db, "BEGIN", path);  // one consistent read of the whole file
        const int64_t version = QueryInt(db, "PRAGMA user_version", path);
        CheckIntact(db, path);
        if (version == 0) {
            if (QueryInt(db, "SELECT count(*) FROM sqlite_schema", path) != 0) {
                Fail(path, "user_version is 0 but the database is not empty; not a profile");
            }
            fresh = true;
        } else if (version == kFormatVersion) {
            CheckColumns(db, path);
            LoadRows(db, path, schema, impl->values);
        } else {
            Fail(path, "unsupported user_version " + std::to_string(version) + " (expected " +
                           std::to_string(kFormatVersion) + ")");
        }
        Exec(db, "COMMIT", path);
    }

    // Validated: from here on the file may be changed.
    if (!inMemory) {
        Stmt mode = Prepare(db, "PRAGMA journal_mode = WAL", path);
        const int step = sqlite3_step(mode.get());
        if (step != SQLITE_ROW) Fail(path, "cannot switch to WAL: " + Cause(db, step));
        if (const std::string got = Text(mode.get(), 0); !EqualNoCase(got, "wal")) {
            Fail(path, "cannot switch to WAL (journal mode stays '" + got + "')");
        }
    }
    // With WAL, NORMAL loses at most the last commits on power loss, never consistency.
    Exec(db, "PRAGMA synchronous = NORMAL", path);
    if (fresh) {
        RollbackGuard guard(db);
        Exec(db, "BEGIN IMMEDIATE", path);
        Exec(db, kCreateTable, path);
        Exec(db, ("PRAGMA user_version = " + std::to_string(kFormatVersion)).c_str(), path);
        Exec(db, "COMMIT", path);
    }

    impl->begin = Prepare(db, "BEGIN IMMEDIATE", path);
    impl->commit = Prepare(db, "COMMIT", path);
    impl->rollback = Prepare(db, "ROLLBACK", path);
    impl->upsert = Prepare(
        db,
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        path);
    if (!inMemory) {
        impl->checkpointer = std::make_unique<Checkpointer>(location);
        sqlite3_wal_hook(db, &Checkpointer::OnCommit, impl->checkpointer.get());
    }
    return impl;
}

std::unique_ptr<ProfileStore> ProfileStore::Open(const std::filesystem::path& path,
                                                 const ProfileSchema& schema) {
    if (path.empty()) throw ProfileError("profile path is empty");
    std::error_code ec;
    if (const auto parent = path.parent_path(); !parent.empty()) {
        std::filesystem::create_directories(parent, ec);
        if (ec) Fail(path, "cannot create directory '" + parent.string() + "': " + ec.message());
    }
    // Absolute, so SQLite never reads the name as a URI or special name such as ":memory:".
    const auto absolute = std::filesystem::absolute(path, ec);
    if (ec) Fail(path, "cannot open: " + ec.message());
    return std::unique_ptr<ProfileStore>(
        new ProfileStore(Impl::Open(path, absolute.string(), false, schema)));
}

std::unique_ptr<ProfileStore> ProfileStore::OpenInMemory() {
    return std::unique_ptr<ProfileStore>(new ProfileStore(Impl::Open({}, ":memory:", true, {})));
}

int ProfileStore::GetInt(std::string_view key) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return 0;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : 0;
}

std::string ProfileStore::GetString(std::string_view key) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v ? *v : std::string();
}

bool ProfileStore::HasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

bool ProfileStore::HasInt(std::string_view key) const {
    const auto it = impl_->values.find(key);
    return it != impl_->values.end() && std::holds_alternative<int>(it->second.value);
}

bool ProfileStore::HasString(std::string_view key) const {
    const auto it = impl_->values.find(key);
    return it != impl_->values.end() && std::holds_alternative<std::string>(it->second.value);
}

void ProfileStore::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}

void ProfileStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

void ProfileStore::Set(std::string_view key, Value value) {
    Map& values = impl_->values;
    auto it = values.lower_bound(key);
    if (it == values.end() || it->first != key) {
        it = values.emplace_hint(it, std::string(key), Slot{std::move(value)});
    } else if (it->second.value == value) {
        return;  // already holds it, and so does the file once any pending write of it lands
    } else {
        it->second.value = std::move(value);
    }
    if (!it->second.pending) {
        it->second.pending = true;
        impl_->pending.push_back(it);
    }
}

void ProfileStore::Commit() {
    Impl& m = *impl_;
    if (m.pending.empty()) return;
    sqlite3* db = m.db.get();

    // Keep the message before ROLLBACK replaces it; the writes stay pending for the next attempt.
    auto fail = [&](sqlite3_stmt* stmt, int rc, const char* what) {
        std::string cause = std::string(what) + ": " + Cause(db, rc);
        sqlite3_reset(stmt);
        m.Rollback();
        Fail(m.path, cause);
    };

    if (const int rc = sqlite3_step(m.begin.get()); rc != SQLITE_DONE)
        fail(m.begin.get(), rc, "cannot commit");
    sqlite3_reset(m.begin.get());

    sqlite3_stmt* upsert = m.upsert.get();
    for (const Map::iterator& it : m.pending) {
        const std::string& key = it->first;
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* i = std::get_if<int>(&it->second.value)) {
            sqlite3_bind_int(upsert, 2, *i);
        } else {
            const std::string& s = std::get<std::string>(it->second.value);
            sqlite3_bind_text64(upsert, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (const int rc = sqlite3_step(upsert); rc != SQLITE_DONE) {
            fail(upsert, rc, ("cannot write key '" + key + "'").c_str());
        }
        sqlite3_reset(upsert);
    }
    sqlite3_clear_bindings(upsert);

    if (const int rc = sqlite3_step(m.commit.get()); rc != SQLITE_DONE)
        fail(m.commit.get(), rc, "cannot commit");
    sqlite3_reset(m.commit.get());

    for (const Map::iterator& it : m.pending) it->second.pending = false;
    m.pending.clear();
}

bool ProfileStore::HasPendingWrites() const {
    return !impl_->pending.empty();
}

std::vector<ProfileStore::Entry> ProfileStore::All() const {
    std::vector<Entry> entries;
    entries.reserve(impl_->values.size());
    for (const auto& [key, slot] : impl_->values) entries.push_back({key, slot.value});
    return entries;
}

const std::filesystem::path& ProfileStore::path() const {
    return impl_->path;
}

}  // namespace ss
