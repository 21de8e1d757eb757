#pragma once
// The driver's ops: each a named function, found by name in one table (driver_ops.cpp). An op
// checks its own arguments and throws DriverError with the reply's error.
#include <span>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class Driver;

using DriverOpFn = Json (*)(Driver& driver, const Json& command);

struct DriverOp {
    std::string_view name;
    DriverOpFn run;
};

// Every op, sorted by name; null when there is no op of that name.
std::span<const DriverOp> DriverOps();
const DriverOp* FindDriverOp(std::string_view name);

// Time (driver_time_ops.cpp).
Json FramesOp(Driver& d, const Json& c);
Json WaitOp(Driver& d, const Json& c);
Json UntilOp(Driver& d, const Json& c);
Json QuitOp(Driver& d, const Json& c);

// Scenes, objects and their fields (driver_object_ops.cpp).
Json SceneOp(Driver& d, const Json& c);
Json ScenesOp(Driver& d, const Json& c);
Json ObjectOp(Driver& d, const Json& c);
Json FindOp(Driver& d, const Json& c);
Json GetOp(Driver& d, const Json& c);
Json SetOp(Driver& d, const Json& c);
Json CallOp(Driver& d, const Json& c);
Json MessageOp(Driver& d, const Json& c);

// The profile and the log (driver_profile_ops.cpp).
Json PrefOp(Driver& d, const Json& c);
Json PrefsOp(Driver& d, const Json& c);
Json SetPrefOp(Driver& d, const Json& c);
Json LogOp(Driver& d, const Json& c);

// What a player does: taps on controls, shots, and the trail of advertising and analytics calls
// (driver_game_ops.cpp).
Json ClickOp(Driver& d, const Json& c);
Json PressOp(Driver& d, const Json& c);
Json ReleaseOp(Driver& d, const Json& c);
Json ToggleOp(Driver& d, const Json& c);
Json TapOp(Driver& d, const Json& c);
Json RectOp(Driver& d, const Json& c);
Json HitOp(Driver& d, const Json& c);
Json EventsOp(Driver& d, const Json& c);

// The picture (driver_render_ops.cpp).
Json ScreenshotOp(Driver& d, const Json& c);

}  // namespace ss
