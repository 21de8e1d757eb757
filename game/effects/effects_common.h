#pragma once
#include <string>

#include "engine/core/game_object.h"

namespace ss::effects {

// How a content error names the component: its object's path and its type.
inline std::string Where(const Component& c) {
    return c.path() + ": " + c.typeName();
}

// The game clock sums frame times, which drift just below exact multiples: a time counts as
// reached within this margin, as the engine's own waits do.
inline constexpr double kClockMargin = 1e-7;

inline bool Reached(double now, double due) {
    return now + kClockMargin >= due;
}

}  // namespace ss::effects
