#pragma once
// What the level components share: the tags they find each other by, content-error wording, the
// checked level number, and calls into game components of other modules by their reflected names.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace ss {

class UserStatsHolder;

namespace tags {
inline constexpr const char* LevelPlacementManager = "LevelPlacementManager";
inline constexpr const char* MainDataHolder = "MainDataHolder";
inline constexpr const char* GP_SoundManager = "GP_SoundManager";
inline constexpr const char* Player = "Player";
inline constexpr const char* LevelManager = "LevelManager";
}  // namespace tags

namespace level {

// "where" of a content error: the object's path and the component's type.
std::string Where(const Component& c);

// The carry-over record, by its tag; null (with a content error against `who`) when missing.
UserStatsHolder* FindRecord(const Component& who);

// A level number from 1, checked against the `count` levels the content has. Outside it the
// nearest valid level is used (1 or the last) and a content error names the value; 0 when the
// content has no level at all.
int CheckedLevel(const Component& who, int level, int count, std::string_view against);

// The first active component whose registered type is `typeName` (or derives from it).
Component* FindComponentNamed(World& world, std::string_view typeName);

// The HUD controller and the sound manager live in the player module; they are reached through
// their reflected methods, by name, as the scene's bindings reach them.
Component* FindLevelManagerScript(World& world);
GameObject* FindSoundManager(World& world);
// Calls `method` on the component; false (logged by the world) when it has no such method.
bool Call(Component& target, std::string_view method, const MethodArg& arg = {});

// Numbers as labels show them; nothing when the text is not a whole decimal number.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace level
}  // namespace ss
