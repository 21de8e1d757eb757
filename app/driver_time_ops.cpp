// The driver's ops that step the game: frames, wait, until, quit.
#include <cmath>
#include <functional>

#include "app/driver.h"
#include "app/driver_args.h"
#include "app/driver_ops.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace ss {

Json FramesOp(Driver& d, const Json& c) {
    double n = RequireNumber(c, "n");
    // The range test is written as a negation so that NaN fails it too, and it runs before the
    // cast to int, which needs a value that fits.
    if (!(n >= 0 && n <= kMaxFrames) || n != std::floor(n))
        throw DriverError("\"n\" must be a whole number of frames from 0 to 216000");
    d.StepFrames(static_cast<int>(n));
    return d.Clocks();
}

Json WaitOp(Driver& d, const Json& c) {
    World& world = d.world();
    double s = RequireSeconds(c, "seconds");
    // The end is fixed once, so rounding does not add up across frames. The small tolerance in the
    // loop stops a sum that falls just short of it from costing one more frame.
    double end = world.time().unscaledTime + s;
    while (world.time().unscaledTime + 1e-9 < end && !d.quitRequested()) d.StepFrames(1);
    return d.Clocks();
}

Json UntilOp(Driver& d, const Json& c) {
    World& world = d.world();
    double timeout = RequireSeconds(c, "timeout");
    std::function<bool()> holds;
    if (c.contains("scene")) {
        std::string scene = RequireString(c, "scene");
        holds = [&world, scene] { return world.sceneManager().activeSceneName() == scene; };
    } else if (c.contains("active")) {
        if (!c["active"].is_boolean()) throw DriverError("\"active\" must be true or false");
        bool want = c["active"].get<bool>();
        // Holding c by reference is fine because the lambda does not outlive this call.
        holds = [&d, &c, want] {
            try {
                return d.TargetObject(c).activeInHierarchy() == want;
            } catch (const DriverError&) {
                // A target that cannot be found counts as inactive: waiting for false ends here,
                // waiting for true goes on.
                return !want;  // gone, or no active object with the tag
            }
        };
    } else if (c.contains("field")) {
        Json want = Require(c, "equals");
        d.FieldOf(c);  // an unknown target or field is an error now, not a timeout
        holds = [&d, &c, want] {
            try {
                return d.FieldOf(c) == want;
            } catch (const DriverError&) {
                return false;
            }
        };
    } else {
        throw DriverError("\"until\" needs \"scene\", \"active\" or \"field\" with \"equals\"");
    }
    double start = world.time().unscaledTime;
    // The condition is tested before any frame runs, so one that already holds returns 0 seconds,
    // and a timeout of 0 still gets one test.
    while (!holds()) {
        if (world.time().unscaledTime - start >= timeout - 1e-9) throw DriverError("timeout");
        if (d.quitRequested()) throw DriverError("the session ended while waiting");
        d.StepFrames(1);
    }
    return Json{{"seconds", world.time().unscaledTime - start}};
}

Json QuitOp(Driver& d, const Json&) {
    d.RequestQuit();
    return Json(nullptr);
}

}  // namespace ss
