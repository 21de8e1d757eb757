#pragma once
// The automation driver: one JSON command per line in, exactly one JSON reply per command out.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class World;

class Driver {
public:
    // A command handler returns the reply's value or throws DriverError with the reply's error.
    using Op = std::function<Json(const Json& command)>;

    Driver(World& world, double frameTime);

    // Adds or replaces an operation (the layers above the engine add clicks, hits, events...).
    void AddOp(std::string name, Op op);

    // Handles one command and returns its reply {"ok": true, "value": ...} or {"ok": false, "error": ...}.
    Json Handle(const Json& command);
    // One line of input to its one reply line (valid UTF-8 JSON, no newline), whatever the line holds.
    std::string HandleLine(std::string_view line);
    // Commands nest values at most this deep.
    static constexpr int kMaxDepth = 64;
    // Reads commands until "quit" or the end of input. Returns true if quit was asked for.
    bool Run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    // Helpers for ops added from outside.
    GameObject& TargetObject(const Json& command);
    Component& TargetComponent(const Json& command);
    void StepFrames(int n);
    Json Clocks() const;
    // Runs after every frame the driver steps (a window draws it and takes its events); returning
    // false ends the session, as "quit" does.
    void SetAfterFrame(std::function<bool()> hook) { afterFrame_ = std::move(hook); }
    // Steps the world by one frame in place of World::Step (an input recording notes each frame).
    void SetFrameStep(std::function<void(double dt)> step) { frameStep_ = std::move(step); }
    // Called as a command reaches its op (done false) and once the op is through (done true).
    void SetCommandHook(std::function<void(const Json& command, bool done)> hook) {
        commandHook_ = std::move(hook);
    }

private:
    Component* FindComponent(const Json& command, bool required);
    Json FieldOf(const Json& command);
    World& world_;
    double frameTime_;
    std::map<std::string, Op, std::less<>> ops_;
    bool quit_ = false;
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
