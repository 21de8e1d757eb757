#pragma once
// What the player components share: the tags they find things by, content-error wording, checked
// reads of editor-set arrays, and the few framework objects they drive.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/world.h"

namespace ss {

class AudioSource;
class FpsInput;
class UserStatsHolder;
class WeaponHandler;

namespace player {

namespace tags {
inline constexpr const char* LevelManager = "LevelManager";
inline constexpr const char* MainDataHolder = "MainDataHolder";
inline constexpr const char* GP_SoundManager = "GP_SoundManager";
inline constexpr const char* Player = "Player";
inline constexpr const char* WeaponSource = "WeaponSource";
inline constexpr const char* Head = "Head";
}  // namespace tags

// "where" of a content error: the object's path and the component's type.
std::string Where(const Component& c);

// A reference the scene must set; null with a content error naming the field when it is not.
template <class T>
T* Need(const Component& owner, const Ref<T>& ref, std::string_view field) {
    if (T* p = ref.Get()) return p;
    owner.log().ContentError(Where(owner), std::string(field) + " is not set");
    return nullptr;
}

// An asset field the scene must set (a clip, a picture); false with a content error when it is not.
template <class T>
bool NeedAsset(const Component& owner, const AssetRef<T>& asset, std::string_view field) {
    if (asset) return true;
    owner.log().ContentError(Where(owner), std::string(field) + " is not set");
    return false;
}

// Entry `index` of an editor-set array; null with a content error when the index is outside it.
template <class V>
const V* At(const Component& owner, const std::vector<V>& list, int index, std::string_view field) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    owner.log().ContentError(Where(owner), std::string(field) + "[" + std::to_string(index) +
                                               "] is outside its " + std::to_string(list.size()) +
                                               " entries");
    return nullptr;
}

// Every audio source of the scene whose object is active. Objects of a scene that is being
// activated count as soon as their own flags are on, so a component's OnEnable sees the sources
// of roots that come after it.
std::vector<AudioSource*> SourcesPresent(World& world);

// The carry-over record; null with a content error against `who` when there is none.
UserStatsHolder* Record(const Component& who);

// The framework's input and weapon handler of the level's player, with a content error when missing.
FpsInput* Input(const Component& who);
WeaponHandler* Weapons(const Component& who);
// The framework's select-by-name; the result is not checked (unknown names change nothing).
void SelectWeapon(const Component& who, const std::string& name);

// The first active component whose registered type is `typeName` (components of other modules,
// reached by their reflected names as scene bindings reach them).
Component* FindComponentNamed(World& world, std::string_view typeName);

}  // namespace player
}  // namespace ss
