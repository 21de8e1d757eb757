/*
 * Checks ProfileStore from two sides: through its own calls, and through raw sqlite3 connections
 * that build, inspect or damage the file behind it. Round-trip tests set values, commit, destroy
 * the store and open the path again, so what they read must have come from disk. Refusal tests
 * take the file's bytes and the directory listing before Open and compare them afterwards, so a
 * ProfileError must also leave no trace. The crash test runs the store in a forked child, which
 * reports committed frames over a pipe until it is killed, and the parent then compares the
 * profile with those reports.
 */
#include "engine/store/profile_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ss {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A directory of its own per test, removed afterwards.
class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The pid keeps test processes running side by side apart, and the counter separates the
        // tests within one process. A pid can come round again, so leftovers under the same name
        // are cleared before the directory is created.
        dir_ = fs::temp_directory_path() /
               ("ss_profile_store_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so a directory
        // that can't be removed doesn't fail the test.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// A file that can't be opened reads as an empty string, the same as an empty file. Callers
// comparing two reads therefore need to know that the first one found something.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names are taken from this directory level alone, without descending. A set makes two listings
// comparable whatever order the file system returns entries in.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Raw sqlite3, as another tool would use the file.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The text belongs to sqlite3 and is copied before it is freed. The connection is closed
    // before rc is asserted, because a failing ASSERT returns at once. That return leaves this
    // helper but not the calling test, which carries on.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Every row of a query, each column as text ("NULL" for null), opened read-only.
std::vector<std::vector<std::string>> RawQuery(const fs::path& file, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // ASSERT macros need a void function, so failures here are recorded with ADD_FAILURE and
        // the rows gathered so far are returned. A failed open can still hand back a handle, hence
        // the close.
        ADD_FAILURE() << "cannot open " << file;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // sqlite3 converts integers to text here, so 250 and '250' look alike in the
                // result; a query that cares about the stored type has to ask for typeof(). The
                // pointer lasts until the next step, and push_back copies the text before that.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.push_back(text ? text : "NULL");
            }
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement has to go first, since sqlite3_close refuses to close a connection that still
    // has one. After a failed prepare stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The value column has no declared type, so SQLite applies no conversion and an integer and a text
// can share it. The trailing semicolon lets tests append further statements directly.
constexpr const char* kGoodSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA user_version = 1;";

TEST_F(ProfileStoreTest, TypedReadsBeforeCommitAndAfterReopen) {
    // The wanted values include what the getter of the other type returns: 0 or an empty string,
    // with no conversion. The string "17" must give 17 as text but 0 from GetInt.
    struct Case {
        const char* name;
        std::function<void(ProfileStore&)> write;
        int wantInt;
        std::string wantString;
        bool isInt, isString;
    };
    // "missing" and "zero int" both read as 0 from GetInt, and HasInt alone tells them apart; the
    // same goes for "empty string" and HasString. The two overwrite cases check that a key holds
    // one value of one type, the last one set.
    const std::vector<Case> cases = {
        {"missing", [](ProfileStore&) {}, 0, "", false, false},
        {"int", [](ProfileStore& s) { s.SetInt("k", 42); }, 42, "", true, false},
        {"zero int", [](ProfileStore& s) { s.SetInt("k", 0); }, 0, "", true, false},
        {"string", [](ProfileStore& s) { s.SetString("k", "hello"); }, 0, "hello", false, true},
        {"empty string", [](ProfileStore& s) { s.SetString("k", ""); }, 0, "", false, true},
        {"numeric string", [](ProfileStore& s) { s.SetString("k", "17"); }, 0, "17", false, true},
        {"int overwritten by string",
         [](ProfileStore& s) {
             s.SetInt("k", 42);
             s.SetString("k", "7");
         },
         0, "7", false, true},
        {"string overwritten by int",
         [](ProfileStore& s) {
             s.SetString("k", "x");
             s.SetInt("k", -5);
         },
         -5, "", true, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Every case uses the key "k", so each needs its own file to keep an earlier case's value
        // out of its reads.
        const fs::path file = dir_ / ("case" + std::to_string(i) + ".db");
        // Run on three states of the same data: still pending, committed in the same object, and
        // loaded afresh from disk. The answers must not differ between them.
        auto check = [&](const ProfileStore& s, const char* when) {
            SCOPED_TRACE(std::string(c.name) + ", " + when);
            EXPECT_EQ(s.GetInt("k"), c.wantInt);
            EXPECT_EQ(s.GetString("k"), c.wantString);
            EXPECT_EQ(s.HasInt("k"), c.isInt);
            EXPECT_EQ(s.HasString("k"), c.isString);
            EXPECT_EQ(s.HasKey("k"), c.isInt || c.isString);
            EXPECT_FALSE(s.HasKey("other"));
        };
        {
            auto store = ProfileStore::Open(file);
            c.write(*store);
            check(*store, "before commit");
            store->Commit();
            check(*store, "after commit");
        }
        // The first store was destroyed at the end of the block above, so this one can't share its
        // memory. The temporary lives until check returns.
        check(*ProfileStore::Open(file), "after reopen");
    }
}

TEST_F(ProfileStoreTest, PendingWrites) {
    auto store = ProfileStore::OpenInMemory();
    EXPECT_TRUE(store->path().empty());
    EXPECT_FALSE(store->HasPendingWrites());
    store->Commit();  // nothing to do
    store->SetInt("coins", 5);
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(store->GetInt("coins"), 5);
    store->Commit();
    EXPECT_FALSE(store->HasPendingWrites());
    store->SetInt("coins", 5);  // the value it already holds
    EXPECT_FALSE(store->HasPendingWrites());
    store->SetString("coins", "5");  // same text, other type: a real change
    EXPECT_TRUE(store->HasPendingWrites());
    store->Commit();
    EXPECT_FALSE(store->HasPendingWrites());
}

TEST_F(ProfileStoreTest, OnlyCommittedWritesSurviveReopen) {
    const fs::path file = dir_ / "nested" / "deeper" / "profile.db";  // directories created on open
    const std::string trickyKey = "it's\"; DROP TABLE prefs; --";
    // The s suffix keeps all three characters. Built from a plain char pointer, the string would
    // stop at the zero byte and hold just "a".
    const std::string nulText = "a\0b"s;
    {
        auto store = ProfileStore::Open(file);
        EXPECT_EQ(store->path(), file);
        store->SetInt("max", INT_MAX);
        store->SetInt("min", INT_MIN);
        store->SetString(trickyKey, "ok");
        store->SetString("unicode", "h\xc3\xa9llo \xe2\x9c\x93");
        store->SetString("nul", nulText);
        store->SetInt("level", 1);
        store->Commit();
        store->SetInt("level", 2);  // never committed
        store->SetInt("uncommitted", 3);
        EXPECT_TRUE(store->HasPendingWrites());
    }
    auto store = ProfileStore::Open(file);
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_FALSE(store->HasKey("uncommitted"));
    std::vector<std::pair<std::string, ProfileStore::Value>> all;
    for (const auto& e : store->All()) all.emplace_back(e.key, e.value);
    // All() must return entries in key order: 'i' of the tricky key comes before 'l', and "max"
    // before "min". "level" is 1 because the later 2 was dropped with the first store, along with
    // "uncommitted".
    const std::vector<std::pair<std::string, ProfileStore::Value>> want = {
        {trickyKey, "ok"s},  // '"' sorts before letters
        {"level", 1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"nul", nulText},
        {"unicode", "h\xc3\xa9llo \xe2\x9c\x93"s},
    };
    EXPECT_EQ(all, want);
}

TEST_F(ProfileStoreTest, FileFormatAsStored) {
    const fs::path file = dir_ / "profile.db";
    {
        auto store = ProfileStore::Open(file);
        store->SetInt("coins", 250);
        store->SetString("name", "Ada");
        store->SetString("digits", "0042");  // must stay text, not become 42
        store->Commit();
    }
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(RawQuery(file, "PRAGMA user_version"), (Rows{{"1"}}));
    // WAL mode is recorded in the database file, so a separate connection sees it after the store
    // has closed.
    EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), (Rows{{"wal"}}));
    EXPECT_EQ(RawQuery(file, "SELECT name FROM sqlite_schema WHERE type = 'table'"), (Rows{{"prefs"}}));
    // The empty type string for value confirms that the column is untyped. "notnull" is quoted
    // because it is also an SQLite keyword.
    EXPECT_EQ(RawQuery(file, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
              (Rows{{"key", "TEXT", "1", "1"}, {"value", "", "1", "0"}}));
    EXPECT_EQ(RawQuery(file, "SELECT key, typeof(value), value FROM prefs ORDER BY key"),
              (Rows{{"coins", "integer", "250"}, {"digits", "text", "0042"}, {"name", "text", "Ada"}}));
}

TEST_F(ProfileStoreTest, ReadsProfileWrittenByAnotherTool) {
    const fs::path file = dir_ / "profile.db";
    RawExec(file, std::string(kGoodSchema) + "INSERT INTO prefs VALUES('coins', 99), ('name', 'Bo');");
    auto store = ProfileStore::Open(file);
    EXPECT_EQ(store->GetInt("coins"), 99);
    EXPECT_EQ(store->GetString("name"), "Bo");
    store->SetInt("coins", 100);
    store->Commit();
    EXPECT_EQ(RawQuery(file, "SELECT value FROM prefs WHERE key = 'coins'"),
              (std::vector<std::vector<std::string>>{{"100"}}));
}

TEST_F(ProfileStoreTest, FailedCommitWritesNothingAndRetries) {
    const fs::path file = dir_ / "profile.db";
    auto store = ProfileStore::Open(file);
    // Another tool's trigger makes one row of the frame fail.
    RawExec(file,
            "CREATE TRIGGER veto BEFORE INSERT ON prefs WHEN new.key = 'bad' "
            "BEGIN SELECT RAISE(ABORT, 'vetoed'); END;");
    store->SetInt("good", 1);
    store->SetInt("bad", 2);
    try {
        store->Commit();
        ADD_FAILURE() << "committed";
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("vetoed"), std::string::npos) << e.what();
    }
    // RAISE(ABORT) undoes just the failing statement. A 'good' row inserted earlier in the same
    // transaction would survive unless the transaction as a whole is rolled back.
    EXPECT_TRUE(RawQuery(file, "SELECT key FROM prefs").empty());  // not even the row written before
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(store->GetInt("good"), 1);

    // This also shows that the failed Commit left no transaction open: a write lock still held by
    // the store would make this statement fail as busy. The retry below sets nothing again, so
    // both values must come from the kept pending writes.
    RawExec(file, "DROP TRIGGER veto");
    store->Commit();
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(RawQuery(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"bad", "2"}, {"good", "1"}}));
}

TEST_F(ProfileStoreTest, UnreadableProfileIsReportedAndLeftUntouched) {
    struct Case {
        const char* name;
        std::string sql;  // empty: write `garbage` as the file instead
        std::vector<std::string> inMessage;
    };
    const std::string good = kGoodSchema;
    // Each entry breaks one rule and lists the pieces its error must contain. The integer cases
    // sit one step outside the int range: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN -
    // 1. Statements appended to the good schema run after it, so the later user_version wins.
    const std::vector<Case> cases = {
        {"garbage", "", {"not a database"}},
        {"user_version 2", good + "PRAGMA user_version = 2;", {"user_version 2"}},
        {"another program's database", "CREATE TABLE scores(player, points);", {"not empty"}},
        {"no prefs table", "CREATE TABLE other(x); PRAGMA user_version = 1;", {"no prefs table"}},
        {"prefs is a view",
         "CREATE VIEW prefs AS SELECT 'a' AS key, 1 AS value; PRAGMA user_version = 1;",
         {"no prefs table"}},
        {"wrong column names",
         "CREATE TABLE prefs(name TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA user_version = 1;",
         {"wrong columns"}},
        {"extra column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, at); PRAGMA user_version = 1;",
         {"wrong columns"}},
        {"typed value column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL); PRAGMA user_version = 1;",
         {"wrong columns"}},
        {"real value", good + "INSERT INTO prefs VALUES('coins', 1), ('volume', 0.5);", {"'volume'", "real"}},
        {"blob value", good + "INSERT INTO prefs VALUES('avatar', x'00ff');", {"'avatar'", "blob"}},
        {"integer above 32 bits",
         good + "INSERT INTO prefs VALUES('coins', 2147483648);",
         {"'coins'", "32-bit"}},
        {"integer below 32 bits",
         good + "INSERT INTO prefs VALUES('debt', -2147483649);",
         {"'debt'", "32-bit"}},
        // Read as missing, these would be overwritten by the game's first write (cash lost).
        {"integer key holding text",
         good + "INSERT INTO prefs VALUES('coins', '50000'), ('note', '7');",
         {"'coins'", "text where the game keeps an integer"}},
        {"text key holding an integer",
         good + "INSERT INTO prefs VALUES('name', 7);",
         {"'name'", "an integer where the game keeps text"}},
    };
    // 'note' is not declared here, so its text '7' is no mismatch, and the error for that case has
    // to name 'coins'.
    const ProfileSchema schema = {{"coins", ProfileKind::Int}, {"name", ProfileKind::String}};
    std::string garbage;
    while (garbage.size() < 4096) garbage += "This is not a database, only a text file of some length.\n";

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A directory per case keeps the listing down to that case's own files.
        const fs::path dir = dir_ / ("case" + std::to_string(i));
        fs::create_directories(dir);
        const fs::path file = dir / "profile.db";
        if (c.sql.empty()) {
            std::ofstream(file, std::ios::binary) << garbage;
        } else {
            RawExec(file, c.sql);
        }
        // Both ways of writing the file have closed it by now: the temporary ofstream at the end
        // of its statement, RawExec before returning.
        const std::string before = ReadBytes(file);
        const std::set<std::string> listing = Listing(dir);
        // Without this, two failed reads would both be empty and compare as unchanged.
        ASSERT_FALSE(before.empty());

        try {
            ProfileStore::Open(file, schema);
            ADD_FAILURE() << "opened";
        } catch (const ProfileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            for (const std::string& part : c.inMessage) EXPECT_NE(what.find(part), std::string::npos) << what;
        }
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the whole
        // binary contents.
        EXPECT_TRUE(ReadBytes(file) == before) << "file changed";
        EXPECT_EQ(Listing(dir), listing);  // no journal, WAL or shm files left behind
    }
}

// The rows read fine by a table scan, but the key index is garbage: the first write would fail
// with "malformed" after WAL had already rewritten the header.
TEST_F(ProfileStoreTest, DamagedIndexIsRefusedBeforeAnythingIsWritten) {
    const fs::path file = dir_ / "profile.db";
    RawExec(file, std::string(kGoodSchema) + "INSERT INTO prefs VALUES('coins', 10), ('name', 'ann');");
    // SQLite creates this index itself to enforce the TEXT primary key. Its root page number tells
    // which part of the file to damage.
    const auto root =
        RawQuery(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'");
    ASSERT_EQ(root.size(), 1u);
    const long page = std::stol(root[0][0]);
    std::string bytes = ReadBytes(file);
    const size_t pageSize = 4096;
    // Confirms that the page lies wholly inside the bytes read, so the loop below can't write past
    // the end of the string.
    ASSERT_GE(bytes.size(), static_cast<size_t>(page) * pageSize);
    // Keep the page's type byte, spoil its cell count and cells.
    for (size_t i = (static_cast<size_t>(page) - 1) * pageSize + 3; i < static_cast<size_t>(page) * pageSize;
         ++i)
        bytes[i] = '\x5a';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const std::set<std::string> listing = Listing(dir_);

    try {
        ProfileStore::Open(file, {{"coins", ProfileKind::Int}, {"name", ProfileKind::String}});
        ADD_FAILURE() << "opened";
    } catch (const ProfileError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ReadBytes(file) == bytes) << "file changed";
    EXPECT_EQ(Listing(dir_), listing);
}

TEST_F(ProfileStoreTest, UnopenablePathIsReported) {
    const fs::path blocker = dir_ / "blocker";
    std::ofstream(blocker) << "a file where a directory should be";
    fs::create_directories(dir_ / "profile.db");
    // The two paths fail at different steps. The first needs a directory below a regular file,
    // which can't be created; the second is itself a directory, which SQLite can't open as a
    // database.
    for (const fs::path& file : {blocker / "sub" / "profile.db", dir_ / "profile.db"}) {
        SCOPED_TRACE(file.string());
        try {
            ProfileStore::Open(file);
            ADD_FAILURE() << "opened";
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadBytes(blocker), "a file where a directory should be");
}

// A child commits frames in a tight loop and is killed mid-stream; the profile must hold one whole frame.
TEST_F(ProfileStoreTest, CrashLeavesAWholeFrame) {
    constexpr int kKeys = 30;
    const fs::path file = dir_ / "profile.db";
    auto key = [](int k) { return "key" + std::to_string(k); };
    // Two thirds integers, one third strings, all holding the frame number.
    auto writeFrame = [&](ProfileStore& s, int frame) {
        // Frame 7 stores 7 under key0 and key1 and "7" under key2, and so on in threes. A mix of
        // two frames therefore shows up as keys that disagree on the number.
        for (int k = 0; k < kKeys; ++k) {
            if (k % 3 == 2) {
                s.SetString(key(k), std::to_string(frame));
            } else {
                s.SetInt(key(k), frame);
            }
        }
    };
    // Returns -1 for a key that is missing or of the wrong type. Frames start at 1, so that can't
    // be mistaken for a real one.
    auto frameOf = [&](const ProfileStore& s, int k) {
        return k % 3 == 2 ? (s.HasString(key(k)) ? std::stoi(s.GetString(key(k))) : -1)
                          : (s.HasInt(key(k)) ? s.GetInt(key(k)) : -1);
    };

    int committed = 0;  // frame the profile holds
    // The last round runs past 1000 WAL pages, so the kill may also land during a checkpoint.
    const int rounds[] = {20, 60, 1500};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            try {
                // Opened after the fork, because an SQLite connection must not be carried into a
                // child process. The parent's store from the previous round is already gone at the
                // end of that round's loop body.
                auto store = ProfileStore::Open(file);
                // A new profile gives 0 for key0, so the first frame is 1. Later rounds continue
                // from the frame that survived the last kill, which keeps the numbers rising.
                for (int frame = store->GetInt(key(0)) + 1; frame < 10'000'000; ++frame) {
                    writeFrame(*store, frame);
                    store->Commit();
                    // The number is sent after Commit returns, so each report stands for a
                    // finished commit. The child leaves through _exit on every path, so it never
                    // runs the fixture's TearDown or the remaining tests; the exit codes tell the
                    // causes apart.
                    if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(4);
        }
        // The parent must drop its copy of the write end, or read would never see end of stream
        // once the child is dead.
        close(fds[1]);

        // Reads the next frame the child reports as committed; false at end of stream or time-out.
        auto next = [&](int& frame) {
            size_t got = 0;
            while (got < sizeof frame) {
                pollfd p{fds[0], POLLIN, 0};
                // Waits at most ten seconds for data, so a stuck child fails the test instead of
                // hanging it.
                if (poll(&p, 1, 10'000) <= 0) return false;
                const ssize_t n = read(fds[0], reinterpret_cast<char*>(&frame) + got, sizeof frame - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                // A read may return part of the int, so bytes are collected until all of it has
                // arrived.
                got += static_cast<size_t>(n);
            }
            return true;
        };
        int reported = committed;
        // If round 0 leaves frame 27 in the profile, round 1 kills the child after it has reported
        // at least 27 + 60 = 87.
        const int target = committed + rounds[round];
        bool running = true;
        for (int frame; running && reported < target;) {
            running = next(frame);
            if (running) reported = frame;
        }
        // The delay is 0, 37 or 74 microseconds for the three rounds.
        usleep(static_cast<useconds_t>(37 * round));  // vary where in the stream the kill lands
        // SIGKILL can't be caught, so no destructor or closing step runs in the child and the
        // files stay as the kill found them.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child has been reaped, so nothing more can be written and this loop ends at end of
        // stream. Skipping it would leave reported too low and make the upper bound below fail.
        for (int frame; next(frame);) reported = frame;  // reports already in the pipe
        close(fds[0]);
        // Asserted after the child is reaped and the pipe closed, since a failing ASSERT returns
        // from the test at once. The next check rejects a child that ended by itself with one of
        // its exit codes.
        ASSERT_TRUE(running) << "the child stopped reporting";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        auto store = ProfileStore::Open(file);
        // key0 gives the frame to compare the others with, and the next round's starting point. If
        // the last report was 20, the profile may hold 20 or 21, but all thirty keys must hold the
        // same one.
        committed = frameOf(*store, 0);
        // At least every frame whose Commit returned; at most one more, whose report the kill cut off.
        EXPECT_GE(committed, reported);
        EXPECT_LE(committed, reported + 1);
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(frameOf(*store, k), committed) << key(k);
    }
}

}  // namespace
}  // namespace ss
