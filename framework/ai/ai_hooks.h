#pragma once
// Where the game's rules run inside the agents' handling. The game fills these when it creates a
// world; an empty hook means the package's own behaviour only.
#include <functional>

#include "engine/core/world.h"

namespace ss {

class AiBehaviour;
class AiGun;
class AiHealth;

class AiHooks : public WorldService {
public:
    // At zero health, inside the damage call, for every such damage. Replaces the package's own
    // death check (HandleKill, the behaviour's KillStep, disabling the receiver).
    std::function<void(AiHealth&)> deathCheck;
    // After the death check, on every damage that leaves health at zero or below.
    std::function<void(AiHealth&)> lethalDamage;
    // The last step of an agent's kill step; runs once per agent.
    std::function<void(AiBehaviour&)> kill;
    // When a health receiver is disabled, directly or because its object goes away.
    std::function<void(AiHealth&)> removal;
    // After each shot of a gun whose shot sound is set.
    std::function<void(AiGun&)> gunShot;
};

}  // namespace ss
