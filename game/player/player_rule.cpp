/*
 * Validates a level scene against what the player code takes for granted, and reports mismatches
 * as content problems. FindPlayer locates the tagged root and collects the names of the weapon
 * objects below its camera. PlayerRule then holds that set against the required weapons, the
 * switcher's tables, the pick-ups and the first-run slots. Most checks report and carry on, so one
 * run can list several problems. PlayerWeaponNames reuses the same search and throws its reports
 * away.
 */
#include "game/player/player_rule.h"

#include <string>
#include <vector>

#include "engine/scene/content_rule.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/weapon.h"
#include "game/level/levels_rule.h"
#include "game/level/player_manager.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "game/player/to_get_active_weapon_status.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {

// A null player means no root was tagged. A set player with no names means its camera was not
// found or has no weapons below it.
struct PlayerWeapons {
    std::set<std::string> names;
    const GameObject* player = nullptr;
};

PlayerWeapons FindPlayer(const Scene& scene, const RuleReport& report) {
    PlayerWeapons pw;
    std::vector<const GameObject*> players;
    for (const GameObject* r : scene.roots())
        if (r->tag == "Player") players.push_back(r);
    // Two tagged roots are reported as \"found 2\", yet the search goes on with the first one so
    // that its other problems show up too. Only an empty list ends it here, since there is no
    // front element to take.
    if (players.size() != 1) {
        report(nullptr, "a level scene needs exactly one root object tagged \"Player\" (found " +
                            std::to_string(players.size()) + ")");
        if (players.empty()) return pw;
    }
    pw.player = players.front();
    const GameObject& player = *pw.player;
    // The empty test has to come first, as front() on an empty list is undefined. Leaving here
    // keeps the player set but the names empty, so PlayerRule goes on to report every weapon name
    // it looks up as missing.
    if (player.children().empty() || !player.children().front()->GetComponent<FpsCamera>()) {
        report(&player, "the player's first child must be its camera (FpsCamera)");
        return pw;
    }
    for (Weapon* w : ComponentsBelow<Weapon>(*player.children().front()))
        pw.names.insert(w->gameObject().name);
    if (!player.GetComponent<PlayerManager>()) report(&player, "the player needs a PlayerManager");
    if (!player.GetComponent<ToGetActiveWeaponStatus>())
        report(&player, "the player needs a ToGetActiveWeaponStatus");
    if (player.layer == 0)
        report(&player, "the player must be on a layer of its own (not 0), so its shots miss it");
    return pw;
}

void CheckWeaponName(const PlayerWeapons& pw, const Component& who, const std::string& field,
                     const std::string& name, const RuleReport& report) {
    if (!pw.names.count(name))
        report(who, field + " names " + Quoted(name) + ", which is not a weapon object of the player");
}

void PlayerRule(World&, const Scene& scene, ValidationProblems& problems) {
    if (!IsLevelScene(scene)) return;
    RuleReport report{problems};
    const PlayerWeapons pw = FindPlayer(scene, report);
    if (!pw.player) return;
    for (const char* required : {weapon_names::GrenadeThrow, weapon_names::GatlingGun})
        if (!pw.names.count(required))
            report(pw.player, std::string("the player has no weapon object ") + Quoted(required));
    auto switchers = ComponentsIn<SwtichingWeaponsScript>(scene);
    if (switchers.size() != 1) report(nullptr, "a level scene needs exactly one SwtichingWeaponsScript");
    for (SwtichingWeaponsScript* s : switchers) {
        // The length is tested before the Gatling entry is read: a table of 7 entries ends at
        // index 6, and reading index 7 would run past it. A table that is too short gets the
        // length report alone.
        if (s->weaponsID.size() < static_cast<size_t>(weapons::kEquippableCount))
            report(*s, "weaponsID needs the " + std::to_string(weapons::kEquippableCount) +
                           " entries of ids 0 to 7");
        else if (s->weaponsID[weapons::kGatlingId] != weapon_names::GatlingGun)
            report(*s, "weaponsID[7] must be " + Quoted(weapon_names::GatlingGun));
        for (size_t i = 0; i < s->weaponsID.size(); ++i)
            CheckWeaponName(pw, *s, "weaponsID[" + std::to_string(i) + "]", s->weaponsID[i], report);
        for (size_t i = 0; i < s->weaponNameArray.size(); ++i)
            CheckWeaponName(pw, *s, "weaponNameArray[" + std::to_string(i) + "]", s->weaponNameArray[i],
                            report);
        if (s->weaponIconArray.size() < s->weaponsID.size())
            report(*s, "weaponIconArray needs an icon per weapon id");
        // Pick-ups are checked inside the switcher loop because their ids index that switcher's
        // weaponNameArray. Without a switcher they are not checked at all, and with two switchers
        // the same pick-up can be reported twice.
        for (InGameWeaponPickupScript* p : ComponentsIn<InGameWeaponPickupScript>(scene)) {
            if (p->weaponModels.size() < p->weaponOrgGameID.size())
                report(*p, "weaponModels needs at least as many entries as weaponOrgGameID");
            for (int id : p->weaponOrgGameID)
                if (id < 0 || static_cast<size_t>(id) >= s->weaponNameArray.size())
                    report(*p,
                           "weaponOrgGameID " + std::to_string(id) + " is not an index of weaponNameArray");
        }
    }
    // A fresh profile's loadout slots.
    for (const char* slot : {weapon_names::Pistol, weapon_names::Shotgun})
        if (!pw.names.count(slot))
            report(pw.player, std::string("the first-run loadout slot ") + Quoted(slot) +
                                  " is not a weapon of the player");
}

}  // namespace

std::set<std::string> PlayerWeaponNames(const Scene& scene) {
    // Collects the problems only to drop them, so callers that just want the names add nothing to
    // a validation run.
    ValidationProblems unreported;
    return FindPlayer(scene, RuleReport{unreported}).names;
}

void AddPlayerRule(World& world) {
    AddContentRule(world, "player", PlayerRule);
}

}  // namespace ss
