#pragma once
// What the enemy components share: the tags they find things by, content-error wording, and the
// shot and death sound of the hand-placed soldier and boss.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class DamageHandler;

namespace enemies {

namespace tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* LevelManager = "LevelManager";
inline constexpr const char* GP_SoundManager = "GP_SoundManager";
inline constexpr const char* MainCanvas = "MainCanvas";
inline constexpr const char* HitBox = "HitBox";
inline constexpr const char* Head = "Head";
}  // namespace tags

// The message the player's damage handler answers.
inline constexpr const char* kDamageMessage = "Damage";

// "where" of a content error: the object's path and the component's type.
std::string Where(const Component& c);

// One shot of a hand-placed enemy: the gun sound on the handler's source, then a hit on the player
// by chance. Nothing holds the shooter to sight or distance here; its update decided to shoot.
void FireAtPlayer(DamageHandler& shooter, const AssetRef<AudioClip>& gunSound, float hitAccuracy,
                  float damagePoints, GameObject* player);

// The death sound of a hand-placed enemy, pitched to the time scale so a slowed game sounds slowed.
void PlayDeathSound(DamageHandler& dying);

}  // namespace enemies
}  // namespace ss
