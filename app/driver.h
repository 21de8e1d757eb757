#pragma once
// The automation driver: one JSON command per line in, exactly one JSON reply per command out.
// Each command is an op found by name in the table of app/driver_ops.cpp.
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class EventTrail;
class World;

// Draws the current frame and writes it to the file; false when the file cannot be written.
using ScreenshotFn = std::function<bool(const std::filesystem::path& file)>;

class Driver {
public:
    Driver(World& world, double frameTime);
    ~Driver();

    // Handles one command and returns its reply {"ok": true, "value": ...} or {"ok": false, "error": ...}.
    Json Handle(const Json& command);
    // One line of input to its one reply line (valid UTF-8 JSON, no newline), whatever the line holds.
    std::string HandleLine(std::string_view line);
    // Commands nest values at most this deep.
    static constexpr int kMaxDepth = 64;
    // Reads commands until "quit" or the end of input. Returns true if quit was asked for.
    bool Run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // Runs after every frame the driver steps (a window draws it and takes its events); returning
    // false ends the session, as "quit" does.
    void SetAfterFrame(std::function<bool()> hook) { afterFrame_ = std::move(hook); }
    // Steps the world by one frame in place of World::Step (an input recording notes each frame).
    void SetFrameStep(std::function<void(double dt)> step) { frameStep_ = std::move(step); }
    // Called as a command reaches its op (done false) and once the op is through (done true).
    void SetCommandHook(std::function<void(const Json& command, bool done)> hook) {
        commandHook_ = std::move(hook);
    }
    // What "screenshot" draws with; without one (no window) the op replies with an error saying so.
    void SetScreenshot(ScreenshotFn screenshot) { screenshot_ = std::move(screenshot); }

    // What the ops work with.
    World& world() { return world_; }
    const ScreenshotFn& screenshot() const { return screenshot_; }
    EventTrail& eventTrail() { return *trail_; }
    // The object a command names by "path", "tag" or "type".
    GameObject& TargetObject(const Json& command);
    // The component a command names by "type" (on the object of "path" or "tag", if given).
    Component& TargetComponent(const Json& command);
    // The component named by "type", or null when the command has none.
    Component* FindComponent(const Json& command, bool required);
    // The value of the command's "field" on its target component or object.
    Json FieldOf(const Json& command);
    void StepFrames(int n);
    Json Clocks() const;

private:
    World& world_;
    double frameTime_;
    bool quit_ = false;
    std::unique_ptr<EventTrail> trail_;
    ScreenshotFn screenshot_;
    std::function<bool()> afterFrame_;
    std::function<void(double)> frameStep_;
    std::function<void(const Json&, bool)> commandHook_;
};

class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts a reflected method's argument from JSON; throws DriverError on a wrong type.
MethodArg ArgFromJson(const Json& j, ArgKind kind, World& world);
Json ArgToJson(const MethodArg& a);

}  // namespace ss
