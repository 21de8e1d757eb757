#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ss {

// A profile that cannot be opened, read or written; what() names the path and the cause.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind of value the game keeps under a key. A profile whose file holds a key as the other kind
// is refused at open, as a real, a blob or a NULL is: read as missing, the key would be overwritten.
enum class ProfileKind { Int, String };
using ProfileSchema = std::map<std::string, ProfileKind, std::less<>>;

// The player profile (DESIGN.md §7): a SQLite file holding one table
// prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL), user_version 1, WAL journal.
// Every row is read into memory at open; reads never touch the disk afterwards.
// Writes are visible at once and reach the file together at the next Commit.
// Not thread-safe: one store is used by one thread (the frame loop).
class ProfileStore {
public:
    // Opens (creating the file and its parent directories if missing) the profile at path.
    // Throws ProfileError naming the path and the cause if it cannot be opened or read; the file is left
    // untouched. Keys named in `schema` must hold that kind of value.
    static std::unique_ptr<ProfileStore> Open(const std::filesystem::path& path,
                                              const ProfileSchema& schema = {});
    static std::unique_ptr<ProfileStore> OpenInMemory();  // for tests: same semantics, no file
    // Writes not yet committed are dropped.
    ~ProfileStore();

    int GetInt(std::string_view key) const;             // 0 if missing or stored as a string
    std::string GetString(std::string_view key) const;  // "" if missing or stored as an integer
    bool HasKey(std::string_view key) const;            // any type
    bool HasInt(std::string_view key) const;
    bool HasString(std::string_view key) const;

    // Visible to reads at once, persisted at Commit. Writing the value a key already holds (same type)
    // is not a pending write.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);

    // All writes since the last commit in one transaction; no-op if none. Throws ProfileError on failure;
    // the writes then stay pending (and visible), so a later Commit retries them.
    void Commit();
    bool HasPendingWrites() const;

    using Value = std::variant<int, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    std::vector<Entry> All() const;             // every key, sorted by key
    const std::filesystem::path& path() const;  // empty for in-memory

private:
    struct Impl;
    explicit ProfileStore(std::unique_ptr<Impl> impl);
    void Set(std::string_view key, Value value);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ss
