#pragma once
// The tags the game's components find each other by; the content sets them on its objects.
namespace ss::tags {

inline constexpr const char* BombHolder = "BombHolder";
inline constexpr const char* GP_SoundManager = "GP_SoundManager";
inline constexpr const char* Head = "Head";
inline constexpr const char* HitBox = "HitBox";
inline constexpr const char* LevelManager = "LevelManager";
inline constexpr const char* LevelPlacementManager = "LevelPlacementManager";
inline constexpr const char* MainCanvas = "MainCanvas";
inline constexpr const char* MainDataHolder = "MainDataHolder";
inline constexpr const char* Player = "Player";
inline constexpr const char* WeaponSource = "WeaponSource";

}  // namespace ss::tags
