/*
 * Fires weapons at targets in front of the player and checks the path of a hit: the ray strikes,
 * the hook may change the hit, the damage message goes to the target, and the surface picks an
 * impact effect from the pool. The hook and the probe write into one journal, which makes their
 * order visible. The last test uses the pool directly, to show that FpsDestroy returns pooled
 * objects for reuse and removes others for good.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "fps_fixture.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/fps_pool.h"
#include "framework/fps/surface_identifier.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"

namespace ss::test::fps {
namespace {

using Lines = std::vector<std::string>;

class FpsShotTest : public FpsTest {
protected:
    // One frame with the flag up fires, and one with it down lets the weapon see the release. Each
    // call is therefore one press and, with the weapons here, one shot.
    void Fire() {
        FpsInput::Instance->FireStart();
        Frames(1);
        FpsInput::Instance->FireStop();
        Frames(1);
    }
    WeaponHandler& handler() { return Comp<WeaponHandler>("/Player"); }
};

TEST_F(FpsShotTest, HeadHitRunsTheHookBeforeTheDamageMessageAndTheMessageCarriesItsDamage) {
    LoadScene(
        PlayerScene(R"({"name": "2Pistol", "components": [{"type": "Weapon", "damage": 10, "spread": 0}]})",
                    R"({"name": "Enemy", "tag": "Head", "layer": 25, "transform": {"position": [0, 1.7, 6]},
                              "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "DamageProbe"}]})"));
    hooks().shotHit = [&](ShotHit& hit) {
        journal.push_back("hook " + hit.object().tag + " " + std::to_string(static_cast<int>(hit.damage)) +
                          " " + hit.weapon.gameObject().name);
        // The box is centred at 6 and is 0.4 deep, so its near face is at 5.8; the eye is at Z 0,
        // which makes the distance the same.
        EXPECT_NEAR(hit.point.z, 5.8f, 1e-3f);
        EXPECT_NEAR(hit.distance, 5.8f, 1e-3f);
        // The game's head rule: a head is hit once, for 100.
        hit.collider.SetEnabled(false);
        // The hit is passed by reference and the message is sent after the hook, so the target
        // receives 100 instead of the weapon's 10.
        hit.damage = 100;
    };
    Fire();
    // Take also empties the journal, so the next check sees only the second shot.
    EXPECT_EQ(Take(), (Lines{"hook Head 10 2Pistol", "Enemy Damage 100"}));
    Fire();  // the head collider is off now: the shot goes past
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(FpsShotTest, TheWeaponsMessageNameReachesTheTargetAndAMissingReceiverIsNoError) {
    LoadScene(PlayerScene(
        R"({"name": "2Pistol", "components": [{"type": "Weapon", "damage": 7, "spread": 0, "damageMessage": "Hit"}]})",
        R"({"name": "Crate", "transform": {"position": [0, 1.7, 4]},
                              "components": [{"type": "BoxCollider"}, {"type": "DamageProbe"}]},
                             {"name": "Wall", "transform": {"position": [0, 1.7, 10]},
                              "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]})"));
    Fire();
    EXPECT_EQ(Take(), Lines{"Crate Hit 7"});
    // Clears the way to the wall standing behind the crate.
    Obj("/Crate").SetActive(false);
    Fire();  // strikes the wall, which has no receiver
    // The text after the expectation is evaluated only when it fails, that is, when there is a
    // first error to print.
    EXPECT_TRUE(logs().Errors().empty()) << logs().Errors().front();
}

TEST_F(FpsShotTest, EachPelletStrikesAndTheSurfaceChoosesAPooledImpact) {
    LoadScene(PlayerScene(
        R"({"name": "3Shotgun", "components": [{"type": "Weapon", "damage": 5, "pellets": 6, "spread": 3}]})",
        R"({"name": "Spark", "active": false},
                             {"name": "Wall", "transform": {"position": [0, 1.7, 5]},
                              "components": [{"type": "BoxCollider", "size": [10, 10, 1]}, {"type": "DamageProbe"},
                                             {"type": "SurfaceIdentifier", "surface": "Metal", "impactEffect": "/Spark",
                                              "impactLifetime": 1}]})"));
    int hooked = 0;
    // Called for each pellet, not once for the trigger pull.
    hooks().shotHit = [&](ShotHit&) { ++hooked; };
    Fire();
    EXPECT_EQ(hooked, 6);
    // Six pellets of 5 each.
    EXPECT_EQ(Comp<DamageProbe>("/Wall").total, 30);
    FpsPool& pool = world().Service<FpsPool>();
    // Recycled copies are switched off and drop out of this count, so it tells the impacts still
    // showing.
    auto impacts = [&] {
        int n = 0;
        world().ForEachObject([&](GameObject& o) { n += o.GetComponent<PooledObject>() != nullptr; });
        return n;
    };
    EXPECT_EQ(impacts(), 6);  // active copies at the wall's face
    // The impact lifetime is 1, so all six go back to the pool in this time.
    Seconds(1.0);
    EXPECT_EQ(impacts(), 0);
    EXPECT_EQ(pool.freeCount(), 6u);
    Fire();  // the next shot reuses them
    EXPECT_EQ(impacts(), 6);
    EXPECT_EQ(pool.freeCount(), 0u);

    // A body whose surface identifier is gone shows no impact (a dead soldier's).
    world().Destroy(Obj("/Wall").GetComponent<SurfaceIdentifier>());
    // Lets the impacts of the second shot expire, so any that are counted below would belong to
    // the third.
    Seconds(1.0);
    Fire();
    EXPECT_EQ(impacts(), 0);
    // Three shots of six pellets: the hook still runs for a body without a surface.
    EXPECT_EQ(hooked, 18);
}

TEST_F(FpsShotTest, TheDestroyOperationRecyclesPooledObjectsAndDestroysTheRest) {
    LoadScene(R"({"objects": [{"name": "Template", "active": false}, {"name": "Plain"}]})");
    FpsPool& pool = world().Service<FpsPool>();
    GameObject& a = pool.Spawn(Obj("/Template"), {1, 2, 3});
    Ref<GameObject> ra(&a);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(a.transform().position(), (Vector3{1, 2, 3}));
    FpsDestroy(a, 0.5f);
    // At 0.4 the delay of 0.5 is still running; the wait below takes it to 0.6.
    Seconds(0.4);
    EXPECT_TRUE(a.activeSelf());
    Seconds(0.2);
    ASSERT_TRUE(ra);
    EXPECT_FALSE(a.activeSelf());
    // The same address comes back, so the copy was reused and not made anew.
    EXPECT_EQ(&pool.Spawn(Obj("/Template"), {}), &a);

    // The reference turns false once its object is destroyed, which a recycled object's does not.
    Ref<GameObject> plain(&Obj("/Plain"));
    FpsDestroy(*plain);
    // The destruction takes effect by the end of the frame.
    Frames(1);
    EXPECT_FALSE(plain);
}

}  // namespace
}  // namespace ss::test::fps
