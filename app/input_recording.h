#pragma once
// A session as one file. `--record FILE` writes, as JSON lines, every input the game receives
// between frames with the frame number it arrived at: each frame's time, the UI's screen size,
// pointer events and controls tapped, the FPS input the frame starts with, the driver's commands
// that change the game, and when the physics world was brought up to date between frames by a
// query or a read of a collider's bounds (the simulation depends on when that happens). Every 60
// frames a check line holds the state so far. The first line holds
// the seed and the profile as the session found it, the last the end state. `--replay FILE` plays it back
// headless on an in-memory copy of that profile, so the same game runs again without the window, the bot or
// the driver.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class World;
struct UiInput;

// What a session ended with: hashes of the profile (every key, type and value) and of the loaded
// scenes (every object's path, active flag and world position, bit for bit).
struct EndState {
    int64_t frame = 0;
    uint64_t profile = 0;
    uint64_t scene = 0;
    bool operator==(const EndState&) const = default;
};
EndState EndStateOf(World& world);
// "frame 812, profile 0123456789abcdef, scene fedcba9876543210"
std::string Describe(const EndState& state);

// A recording that cannot be written or read; what() names the file (and the line).
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputRecorder {
public:
    // Creates the file and writes the header: the seed and the profile as it is now (before the
    // first scene loads). Listens to the world's UI from here on. Throws RecordingError.
    InputRecorder(World& world, uint64_t seed, const std::filesystem::path& file);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // One frame with its inputs written first; the file is flushed before the frame runs, so a
    // session that crashes in a frame leaves a recording up to and including that frame.
    void Step(double dt);
    // Around each driver command (Driver::SetCommandHook): commands that change the game are
    // written, and what they do through the UI is theirs, not written twice.
    void DriverCommand(const Json& command, bool done);
    // Writes the end line and closes the file; returns the end state.
    EndState Finish();

private:
    void OnUi(const UiInput& input);
    void OnSync(uint64_t serial);
    void Write(const Json& line);
    Json Line() const;

    World& world_;
    std::filesystem::path file_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_;
    Json lastFps_;              // the FPS input as the last frame left it
    float screen_[2] = {0, 0};  // the last screen size written
    bool queried_ = false;      // the last line prepared every collider: more of that change nothing
    bool inStep_ = false;
    bool inCommand_ = false;
    bool failed_ = false;
};

// A recording read back: the header, and the input lines in order with their line numbers.
struct Recording {
    std::filesystem::path file;
    uint64_t seed = 1;
    Json profile = Json::array();
    struct Line {
        int number = 0;
        Json value;
    };
    std::vector<Line> lines;
    bool hasEnd = false;
    EndState end;

    // Throws RecordingError naming the file and line.
    static Recording Read(const std::filesystem::path& file);
    // Writes the profile the session started with into the world's (in-memory) profile.
    void LoadProfile(World& world) const;
};

// Plays the recording's inputs into a world set up as the recorded one was (seed, profile, first
// scene loaded). Prints the end state to `out` and whether it matches; returns the exit code:
// 0 the same end state (or the recording has none to compare), 1 a different one or a check on
// the way that did not hold.
int PlayBack(World& world, const Recording& recording, std::ostream& out, std::ostream& err);

}  // namespace ss
