#pragma once
// Helpers for tests: a world built from inline JSON, frames stepped at a fixed time, the log captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"

namespace ss::test {

// Collects the world's log lines so tests can look for messages.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel minLevel = LogLevel::Debug) const;
    int Count(std::string_view text) const;
    std::vector<std::string> Errors() const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int sink_;
    std::vector<LogLine> lines_;
};

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Writes a file below the folder, creating folders as needed.
    void Write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path path_;
};

// The bytes of a file under tests/data ("ui/checker.png"); empty when it cannot be read.
std::string ReadTestData(std::string_view relative);

// Every object of a scene in hierarchy order, one line each (path, tag, layer, active flag, local
// transform), and under it each component with every field as its JSON. A reference names its
// target's path, marked when the target lies outside `scene` ("(asset)" for a prefab template).
std::vector<std::string> DumpScene(const Scene& scene);

// A world with its log captured, stepping at 1/60 s by default.
class WorldFixture : public ::testing::Test {
protected:
    WorldFixture();
    ~WorldFixture() override;

    World& world() { return *world_; }
    LogCapture& logs() { return *logs_; }

    // Loads a scene from inline JSON (comments allowed) as the active scene. Fails the test if it cannot.
    void LoadScene(std::string_view json, const std::string& name = "Test");
    // Loads a scene that is expected to fail; returns the last error it logged.
    std::string LoadFailure(std::string_view json);
    // Runs frames; `seconds` rounds up to whole frames.
    void Frames(int n);
    void Seconds(double seconds);
    GameObject& Obj(std::string_view path);
    template <class T>
    T& Comp(std::string_view path) {
        T* c = Obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }

    double dt = 1.0 / 60.0;
    std::unique_ptr<World> world_;
    std::unique_ptr<LogCapture> logs_;
};

}  // namespace ss::test
