/*
 * Follows a grenade from the button press to the blast. ThrowGrenade first selects the grenade
 * weapon, the throw comes 0.5 later, and the earlier weapon is drawn again 2 seconds after the
 * throw. The projectile copy lands, waits for its fuse and puts an explosion where it lies. The
 * times are in game time, so the tests step frame by frame or wait in seconds and compare against
 * the world's clock.
 */
#include <gtest/gtest.h>

#include "fps_fixture.h"
#include "framework/fps/explosion.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/projectile.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"

namespace ss::test::fps {
namespace {

class FpsGrenadeTest : public FpsTest {
protected:
    // Grenade and Blast are inactive templates that the weapon and the projectile refer to by
    // path; the thrown grenade and its explosion are copies of them. The grenade weapon starts
    // inactive because the pistol is in hand.
    void Load() {
        LoadScene(PlayerScene(
            R"({"name": "2Pistol", "components": [{"type": "Weapon", "spread": 0}]},
               {"name": "5GrenadeThrow", "active": false,
                "components": [{"type": "Weapon", "automatic": false, "projectile": "/Grenade", "projectileSpeed": 8}]})",
            R"({"name": "Grenade", "active": false,
                "components": [{"type": "Projectile", "fuse": 1.5, "explosion": "/Blast"}]},
               {"name": "Blast", "active": false, "components": [{"type": "Explosion", "radius": 3, "damage": 40}]})"));
        Frames(1);
    }
    WeaponHandler& handler() { return Comp<WeaponHandler>("/Player"); }
    Weapon& grenade() { return Comp<Weapon>("/Player/Camera/5GrenadeThrow"); }
};

TEST_F(FpsGrenadeTest, SelectsAtOnceThrowsHalfASecondLaterAndReequipsTwoSecondsAfterThatInGameTime) {
    Load();
    world().SetTimeScale(0.5);  // the delays run in game time
    struct Reequip {
        double at;
        std::string weapon;
        std::string held;
    };
    std::vector<Reequip> reequips;
    hooks().grenadeReequip = [&](FpsInput& input, const std::string& weapon) {
        // Notes the weapon in hand at the moment of the call, which shows whether the hook comes
        // before or after the switch back.
        reequips.push_back({world().time().time, weapon, input.weapons()->currentWeaponName()});
    };

    const double start = world().time().time;
    ASSERT_TRUE(FpsInput::Instance->ThrowGrenade());
    EXPECT_TRUE(logs().Contains("Current wapon Name 2Pistol"));
    EXPECT_EQ(handler().switchingTo(), "5GrenadeThrow");

    double thrownAt = -1;
    while (world().time().time - start < 3.0) {
        Frames(1);
        // Starting at -1 lets only the first frame with a shot set the time.
        if (thrownAt < 0 && grenade().shotsFired() == 1) thrownAt = world().time().time - start;
    }
    // At half speed a frame advances game time by half of dt, which is the most an event can be
    // late.
    const double step = dt * 0.5;
    EXPECT_GE(thrownAt, 0.5 - 1e-9);
    EXPECT_LT(thrownAt, 0.5 + step + 1e-9);
    EXPECT_EQ(grenade().shotsFired(), 1);  // one throw, however long the attack stays on
    // Stops the test here when the hook did not run exactly once, since the lines below read the
    // first entry.
    ASSERT_EQ(reequips.size(), 1u);
    EXPECT_GE(reequips[0].at - start, 2.5 - 1e-9);
    EXPECT_LT(reequips[0].at - start, 2.5 + step + 1e-9);
    EXPECT_EQ(reequips[0].weapon, "2Pistol");
    EXPECT_EQ(reequips[0].held, "5GrenadeThrow");  // the hook runs before the weapon is drawn again
    EXPECT_EQ(handler().currentWeaponName(), "2Pistol");
}

TEST_F(FpsGrenadeTest, ASecondPressDuringTheThrowIsIgnored) {
    Load();
    ASSERT_TRUE(FpsInput::Instance->ThrowGrenade());
    Seconds(1.0);
    // At 1.0 the grenade has been thrown but the weapon comes back only at 2.5. The wait to 3.0
    // passes that point, and a new throw is accepted.
    EXPECT_FALSE(FpsInput::Instance->ThrowGrenade());
    Seconds(2.0);
    EXPECT_EQ(handler().currentWeaponName(), "2Pistol");
    EXPECT_TRUE(FpsInput::Instance->ThrowGrenade());
}

TEST_F(FpsGrenadeTest, TheThrownGrenadeLandsAndBurstsWhenItsFuseIsSpent) {
    Load();
    FpsInput::Instance->ThrowGrenade();
    // Just past the throw at 0.5, so exactly one copy is in flight; the inactive template is not
    // found.
    Seconds(0.6);
    auto grenades = world().FindObjectsOfType<Projectile>();
    ASSERT_EQ(grenades.size(), 1u);
    // The reference can be tested after the waits, where a plain pointer might outlive its object.
    Ref<Projectile> thrown(grenades[0]);
    // Now 1.6 after the press and about 1.1 after the throw, so some 0.4 of the 1.5 fuse is left
    // and the grenade must still be there.
    Seconds(1.0);
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(thrown->landed());
    Vector3 at = thrown->transform().position();
    EXPECT_GT(at.z, 1.0f);
    EXPECT_NEAR(at.y, 0.05f, 0.01f);  // resting on the floor
    // About 1.7 after the throw, the fuse is spent.
    Seconds(0.6);
    EXPECT_FALSE(thrown->gameObject().activeSelf());  // back in its pool
    auto blasts = world().FindObjectsOfType<Explosion>();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(Vector3::Distance(blasts[0]->transform().position(), at), 0, 1e-3f);
}

}  // namespace
}  // namespace ss::test::fps
