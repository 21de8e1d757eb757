#pragma once
// Level 5 of environment 1 for the built-in player's tests: the player in control with the assault
// rifle, no enemy about, and helpers to find open ground and drop a weapon on it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay_pickup.h"
#include "engine/nav/navigation.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/enemies/soldier.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/level_manager_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "tests/app/game_world.h"

namespace ss::test {

class AutoplayLevelFixture : public GameWorldFixture {
protected:
    // Level 5 of environment 1 (a guards level) with the player in control, holding the assault
    // rifle, and no enemy about: the guards out, none of them active; again for each case, the
    // level loaded afresh.
    void Start() {
        EnterLevel(5);
        UntilPlayerHasControl();
        Comp<PlayerDamageHandler>("/Player").health = 1e6f;
        ClearSpawnedEnemies();
        GameObject* guards = world().Find("/LevelPlacementManager/Level_5/Guards");
        ASSERT_NE(guards, nullptr);
        guards->SetActive(true);
        for (Soldier* s : world().FindObjectsOfType<Soldier>()) s->gameObject().SetActive(false);
        Seconds(1);  // the equipped weapon is drawn
        ASSERT_EQ(Hands().currentWeaponName(), "4AssaultRifle");
    }
    WeaponHandler& Hands() { return Comp<WeaponHandler>("/Player"); }
    const Weapon& Gun(const std::string& name) {
        Weapon* w = Hands().FindWeapon(name);
        if (!w) throw std::runtime_error("no weapon " + name);
        return *w;
    }
    Vector3 Feet() { return Obj("/Player").transform().position() - Vector3{0, 0.9f, 0}; }
    // A spot on the mesh `distance` m from the player, reached straight: the first of sixteen
    // directions, counted round from `turn`, that has one.
    Vector3 Ahead(float distance, int turn = 0) {
        Navigation& nav = *world().GetService<Navigation>();
        for (int k = 0; k < 16; ++k) {
            float a = static_cast<float>(k + turn) * 22.5f * Mathf::Deg2Rad;
            Vector3 spot;
            std::vector<Vector3> corners;
            if (!nav.SamplePosition(Feet() + Vector3{std::sin(a), 0, std::cos(a)} * distance, 0.5f, spot) ||
                !nav.CalculatePath(Feet(), spot, corners) || corners.empty())
                continue;
            float length = 0;
            Vector3 from = Feet();
            for (const Vector3& c : corners) {
                length += Vector3::Distance(from, c);
                from = c;
            }
            if (Vector3::Distance(from, spot) < 0.3f &&
                length < Vector3::Distance(Feet(), spot) * 1.05f + 0.2f)
                return spot;
        }
        ADD_FAILURE() << "no open ground round the player";
        return Feet();
    }
    // A spot on the mesh more than kFar m of walking away.
    static constexpr float kFar = 25;
    Vector3 Far() {
        Navigation& nav = *world().GetService<Navigation>();
        for (float distance : {30.0f, 40.0f, 50.0f})
            for (int k = 0; k < 16; ++k) {
                float a = static_cast<float>(k) * 22.5f * Mathf::Deg2Rad;
                Vector3 spot;
                std::vector<Vector3> corners;
                if (!nav.SamplePosition(Feet() + Vector3{std::sin(a), 0, std::cos(a)} * distance, 0.5f,
                                        spot) ||
                    !nav.CalculatePath(Feet(), spot, corners) || corners.empty() ||
                    Vector3::Distance(corners.back(), spot) > 0.3f)
                    continue;
                return spot;
            }
        ADD_FAILURE() << "no ground far from the player";
        return Feet();
    }
    // The pick-up placed where an enemy fell, offering `weapon`.
    GameObject& Drop(const Vector3& at, const std::string& weapon) {
        GameObject* fallen = world().CreateGameObject("Fallen");
        fallen->transform().SetPosition(at);
        LevelManagerScript::instance.Get()->EnablingWeaponPickUp(fallen);
        auto* pickup = world().FindObjectOfType<InGameWeaponPickupScript>();
        EXPECT_NE(pickup, nullptr);
        auto* selector = world().FindObjectOfType<SwtichingWeaponsScript>();
        for (size_t k = 0; k < pickup->weaponOrgGameID.size(); ++k)
            if (selector->weaponNameArray[static_cast<size_t>(pickup->weaponOrgGameID[k])] == weapon)
                pickup->weaponID = static_cast<int>(k);
        EXPECT_EQ(AutoplayPickup(world()).Offered(Obj("/Player")), &Gun(weapon));
        return pickup->gameObject();
    }
};

}  // namespace ss::test
