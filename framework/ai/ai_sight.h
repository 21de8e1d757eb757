#pragma once
#include "engine/core/world.h"

namespace ss::ai {

// True when nothing on `mask` lies between the two points, or the first thing in the way belongs
// to `target`'s hierarchy. Without physics nothing blocks sight.
bool SightLineClear(World& world, Vector3 from, Vector3 to, int mask, GameObject& target);

}  // namespace ss::ai
