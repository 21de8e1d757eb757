#pragma once
#include "engine/core/world.h"

namespace ss {

// The game's rule for a hit of the player's hitscan shot, installed on the FPS framework's
// shot-hit hook; the only owner of that hook.
void InstallShotHitRule(World& world);

}  // namespace ss
