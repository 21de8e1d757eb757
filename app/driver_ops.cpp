/*
 * Holds the table that maps op names to functions and searches it by binary search. The table is
 * built at compile time and never changes, so lookups share no mutable state.
 */
#include "app/driver_ops.h"

#include <algorithm>
#include <array>

namespace ss {

namespace {

// Sorted by name, so a reader finds an op here and FindDriverOp can search it.
constexpr std::array kOps{
    DriverOp{"call", CallOp},
    DriverOp{"click", ClickOp},
    DriverOp{"events", EventsOp},
    DriverOp{"find", FindOp},
    DriverOp{"frames", FramesOp},
    DriverOp{"get", GetOp},
    DriverOp{"hit", HitOp},
    DriverOp{"log", LogOp},
    DriverOp{"message", MessageOp},
    DriverOp{"object", ObjectOp},
    DriverOp{"pref", PrefOp},
    DriverOp{"prefs", PrefsOp},
    DriverOp{"press", PressOp},
    DriverOp{"quit", QuitOp},
    DriverOp{"rect", RectOp},
    DriverOp{"release", ReleaseOp},
    DriverOp{"scene", SceneOp},
    DriverOp{"scenes", ScenesOp},
    DriverOp{"screenshot", ScreenshotOp},
    DriverOp{"set", SetOp},
    DriverOp{"setpref", SetPrefOp},
    DriverOp{"tap", TapOp},
    DriverOp{"toggle", ToggleOp},
    DriverOp{"until", UntilOp},
    DriverOp{"wait", WaitOp},
};

// The search in FindDriverOp is only correct on sorted names, so an op added out of place fails
// the build instead of going unfound.
static_assert(std::ranges::is_sorted(kOps, {}, &DriverOp::name), "keep the ops sorted by name");

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const DriverOp> DriverOps() {
    return kOps;
}

const DriverOp* FindDriverOp(std::string_view name) {
    auto it = std::ranges::lower_bound(kOps, name, {}, &DriverOp::name);
    // lower_bound gives the first name not less than the one sought, so equality must still be
    // checked: "go" lands on "hit" and returns null, and "zoom" lands on the end, which must not
    // be dereferenced.
    return it != kOps.end() && it->name == name ? &*it : nullptr;
}

}  // namespace ss
