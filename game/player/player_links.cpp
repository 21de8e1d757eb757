/*
 * Lookups shared by the player components: SourcesPresent gathers the audio sources whose objects
 * count as active, while Input and Weapons fetch a framework object or log a content error against
 * the caller and return null, which SelectWeapon turns into doing nothing.
 */
#include "game/player/player_links.h"

#include "engine/audio/audio_source.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/weapon_handler.h"
#include "game/profile/user_stats_holder.h"

namespace ss::player {

namespace {
bool OwnFlagsOn(const GameObject& o) {
    // The walk starts at the object itself and climbs to its root, because one switched-off
    // ancestor is enough to rule the source out.
    for (const GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}
}  // namespace

void SourcesPresent(World& world, std::vector<AudioSource*>& out) {
    out.clear();
    world.ForEachOfType<AudioSource>(
        [&](AudioSource& s) {
            if (OwnFlagsOn(s.gameObject())) out.push_back(&s);
            return true;
        },
        true);
}

FpsInput* Input(const Component& who) {
    if (FpsInput* input = FpsInput::Instance.Get()) return input;
    who.log().ContentError(Where(who), "the level has no FpsInput");
    return nullptr;
}

WeaponHandler* Weapons(const Component& who) {
    if (auto* w = who.world().FindObjectOfType<WeaponHandler>()) return w;
    who.log().ContentError(Where(who), "the level has no WeaponHandler");
    return nullptr;
}

void SelectWeapon(const Component& who, const std::string& name) {
    if (WeaponHandler* w = Weapons(who)) w->SelectWeapon(name);
}

}  // namespace ss::player
