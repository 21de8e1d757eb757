#pragma once
// What the player components share: the audio sources of the scene and the few framework objects
// they drive.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "game/common/content_check.h"
#include "game/common/tags.h"

namespace ss {

class AudioSource;
class FpsInput;
class WeaponHandler;

namespace player {

// Every audio source of the scene whose object is active. Objects of a scene that is being
// activated count as soon as their own flags are on, so a component's OnEnable sees the sources
// of roots that come after it.
// Fills `out` (cleared first), so a caller can keep its memory.
void SourcesPresent(World& world, std::vector<AudioSource*>& out);

// The framework's input and weapon handler of the level's player, with a content error when missing.
FpsInput* Input(const Component& who);
WeaponHandler* Weapons(const Component& who);
// The framework's select-by-name; the result is not checked (unknown names change nothing).
void SelectWeapon(const Component& who, const std::string& name);

}  // namespace player
}  // namespace ss
