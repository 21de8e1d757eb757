// The built-in player and the weapon a dead enemy leaves: how it rates weapons, when it fetches
// one, and how it keeps off a worse one.
#include "app/autoplay_pickup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/autoplay_pilot.h"
#include "app/autoplay_strafe.h"
#include "engine/nav/navigation.h"
#include "engine/physics/box_collider.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/enemies/soldier.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/level_manager_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

class AutoplayPickupTest : public GameWorldFixture {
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

TEST_F(AutoplayPickupTest, AWeaponRatesByItsDamageASecondAtTheFightsRange) {
    Start();
    // At 15 m the AK47 beats the assault rifle clearly, and the spread of the free shotgun's
    // pellets leaves it far behind.
    EXPECT_GT(WeaponWorth(Gun("10AK47"), 15), WeaponWorth(Gun("4AssaultRifle"), 15) * 1.15f);
    EXPECT_LT(WeaponWorth(Gun("3Shotgun"), 15), WeaponWorth(Gun("4AssaultRifle"), 15) / 5);
    // The armoury's guns, cheapest first, each outshoots the one before it where the player fights;
    // a gun's spread costs it at range.
    const char* ladder[] = {"4AssaultRifle", "9MP5", "10AK47", "6HeavyMachineGun", "7GatlingGun"};
    for (size_t i = 1; i < std::size(ladder); ++i)
        EXPECT_GT(WeaponWorth(Gun(ladder[i]), 15), WeaponWorth(Gun(ladder[i - 1]), 15)) << ladder[i];
    EXPECT_LT(WeaponWorth(Gun("7GatlingGun"), 40), WeaponWorth(Gun("7GatlingGun"), 15) / 2);
    // Out of reach, or a shell the player does not aim: nothing.
    EXPECT_EQ(WeaponWorth(Gun("1Knife"), 15), 0);
    EXPECT_EQ(WeaponWorth(Gun("11GrenadeLauncherGun123"), 15), 0);
}

// The pilot fetches a dropped AK47 and leaves the free shotgun lying.
TEST_F(AutoplayPickupTest, TheBuiltInPlayerFetchesABetterWeaponAndLeavesAWorseOne) {
    for (const char* weapon : {"10AK47", "3Shotgun"}) {
        SCOPED_TRACE(weapon);
        const bool better = std::string(weapon) == "10AK47";
        Start();
        GameObject& pickup = Drop(Ahead(6), weapon);
        AutoplayPilot pilot(world());
        const double start = world().time().time;
        while (world().time().time - start < 8 && pickup.activeSelf()) {
            pilot.Drive();
            Frames(1);
        }
        Seconds(1);  // the pick-up hands its weapon over half a second later
        pilot.ReleaseAll();
        EXPECT_EQ(!pickup.activeSelf(), better);
        EXPECT_EQ(Hands().currentWeaponName(), better ? weapon : "4AssaultRifle");
    }
}

// A block the navigation mesh does not know of (a body fallen against a crate) stands square
// across the way to a better gun: walking into it gets nowhere, so the player steps aside and
// goes round it instead of pressing on for the rest of the mission.
TEST_F(AutoplayPickupTest, AWayBlockedByWhatTheMeshDoesNotKnowIsWalkedRound) {
    Start();
    const Vector3 at = Ahead(8);
    GameObject& pickup = Drop(at, "10AK47");
    const Vector3 way = Vector3(at.x - Feet().x, 0, at.z - Feet().z).normalized();
    GameObject* block = world().CreateGameObject("Block");
    block->AddComponent<BoxCollider>()->SetSize({1.6f, 3, 0.4f});
    block->transform().SetPositionAndRotation(Feet() + way * 3 + Vector3{0, 1.5f, 0},
                                              Quaternion::LookRotation(way));
    AutoplayPilot pilot(world());
    const double start = world().time().time;
    while (world().time().time - start < 15 && pickup.activeSelf()) {
        pilot.Drive();
        Frames(1);
    }
    pilot.ReleaseAll();
    EXPECT_FALSE(pickup.activeSelf()) << "still " << Vector3::Distance(Feet(), at) << " m from the gun";
}

// When the walk is worth it and safe: a better weapon, no enemy near, at most one seeing the
// player, a short walk that gets there.
TEST_F(AutoplayPickupTest, APickUpIsWalkedToOnlyWhenBetterSafeAndNear) {
    struct Case {
        const char* what;
        const char* weapon;
        float distance;
        float nearestEnemy;
        int watchers;
        bool go;
    };
    const Case cases[] = {
        {"better, safe", "10AK47", 6, 30, 1, true},
        {"worse", "3Shotgun", 6, 30, 0, false},
        {"an enemy 8 m off", "10AK47", 6, 8, 0, false},
        {"two enemies shooting", "10AK47", 6, 30, 2, false},
        {"too far to walk", "10AK47", kFar + 1, 60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Drop(c.distance > kFar ? Far() : Ahead(c.distance), c.weapon);
        AutoplayPickup pickup(world());
        EXPECT_EQ(
            pickup.Spot(Obj("/Player"), Hands().currentWeapon(), c.nearestEnemy, c.watchers).has_value(),
            c.go);
    }
}

// Walked straight at, a pick-up of a worse weapon is gone round; one of a better weapon is taken.
TEST_F(AutoplayPickupTest, AWalkStraightAtAWorsePickUpGoesRoundIt) {
    for (const char* weapon : {"3Shotgun", "10AK47"}) {
        SCOPED_TRACE(weapon);
        Start();
        const Vector3 at = Ahead(5);
        GameObject& pickup = Drop(at, weapon);
        AutoplayPickup steer(world());
        FpsInputState& input = world().Service<FpsInputState>();
        for (int i = 0; i < 120 && pickup.activeSelf(); ++i) {
            Vector3 to = at - Feet();
            to.y = 0;
            input.move = StickFor(to.normalized(), Obj("/Player"));
            steer.Steer(Obj("/Player"), Hands().currentWeapon());
            Frames(1);
        }
        input.move = {};
        EXPECT_EQ(pickup.activeSelf(), std::string(weapon) == "3Shotgun");
    }
}

}  // namespace
}  // namespace ss::test
