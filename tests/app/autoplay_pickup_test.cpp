// The built-in player and the weapon a dead enemy leaves: how it rates weapons, when it fetches
// one, and how it keeps off a worse one.
#include "app/autoplay_pickup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/autoplay_pilot.h"
#include "app/autoplay_strafe.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/weapon.h"
#include "tests/app/autoplay_level_fixture.h"

namespace ss::test {
namespace {

class AutoplayPickupTest : public AutoplayLevelFixture {};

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
