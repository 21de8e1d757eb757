#pragma once
// What the enemy components share: the shot and death sound of the hand-placed soldier and boss.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "game/common/content_check.h"
#include "game/common/tags.h"

namespace ss {

class DamageHandler;

namespace enemies {

// The message the player's damage handler answers.
inline constexpr const char* kDamageMessage = "Damage";

// Where a hand-placed enemy's gun keeps its muzzle flash, below the enemy's object.
inline constexpr std::string_view kMuzzleFlashPath = "Model/Gun/MuzzleFlash";

// One shot of a hand-placed enemy: the gun sound on the handler's source, the muzzle flash (when
// the body has one), then a hit on the player by chance. Nothing holds the shooter to sight or
// distance here; its update decided to shoot.
void FireAtPlayer(DamageHandler& shooter, const AssetRef<AudioClip>& gunSound, float hitAccuracy,
                  float damagePoints, GameObject* player);

// The death sound of a hand-placed enemy, pitched to the time scale so a slowed game sounds slowed.
void PlayDeathSound(DamageHandler& dying);

}  // namespace enemies
}  // namespace ss
