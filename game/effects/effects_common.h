#pragma once
#include <string>

#include "engine/core/diagnostics.h"

namespace ss::effects {

// The game clock sums frame times, which drift just below exact multiples: a time counts as
// reached within this margin, as the engine's own waits do.
inline constexpr double kClockMargin = 1e-7;

inline bool Reached(double now, double due) {
    return now + kClockMargin >= due;
}

}  // namespace ss::effects
