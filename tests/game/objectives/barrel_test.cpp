/*
 * Checks an explosive barrel from its first hit to the damage volume it leaves behind. BarrelTest
 * builds scenes from JSON fragments, hits the barrel through DoDamageExplodeBarrel and reads the
 * agents' health, the bodies' velocities and the objects cloned to the scene root. The blast
 * itself deals damage within the call, while its push needs a physics step to show. The volume is
 * also tested alone, since it works by trigger entries and a lifetime instead of a single radius
 * query.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fx/mesh_fracture.h"
#include "game/objectives/barrel_explotion_handler_script.h"
#include "game/objectives/objectives_fixture.h"

namespace ss {
namespace {

// Yields one JSON member without braces or commas around it, so the caller supplies the
// separators.
std::string At(Vector3 p) {
    return R"("transform": {"position": [)" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
           std::to_string(p.z) + "]}";
}

// An agent with its receiver and body at the root and unit-box colliders as children.
std::string Agent(const std::string& name, Vector3 p, int colliders = 1, const std::string& hitBox = "") {
    std::string children;
    // The parts get no transform of their own and so coincide at the agent's position. hitBox is
    // appended inside each part's component list and must begin with a comma when it isn't empty.
    for (int i = 0; i < colliders; ++i)
        children += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) +
                    R"(", "layer": 25, "components": [{"type": "BoxCollider"})" + hitBox + "]}";
    return R"({"name": ")" + name + R"(", )" + At(p) +
           R"(, "components": [{"type": "AiHealth", "health": 1000}, {"type": "Rigidbody", "useGravity": false}],
        "children": [)" +
           children + "]}";
}

class BarrelTest : public test::objectives::ObjectivesFixture {
protected:
    // A barrel at the origin with a blast of radius 4.
    void LoadBarrel(float health, const std::string& around = "") {
        // The templates sit under an inactive parent, so they do nothing themselves, and at x = 7,
        // so a clone found at the origin was really moved there. The barrel's 30 degree turn
        // likewise shows whether the volume takes over its rotation.
        LoadScene(R"({"objects": [
            {"name": "Templates", "active": false, "children": [{"name": "Boom", "transform": {"position": [7, 0, 0]}},
                {"name": "BlastVolume", "transform": {"position": [7, 0, 0]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]},
                    {"type": "BarrelDamage"}]}]},
            {"name": "Barrel", "transform": {"position": [0, 0, 0], "rotation": [0, 30, 0]}, "components": [
                {"type": "BoxCollider"}, {"type": "BarrelExplotionHandlerScript", "health": )" +
                  std::to_string(health) +
                  R"(, "explosion": "/Templates/Boom", "CubeClone": "/Templates/BlastVolume",
                 "explosiveRadius": 4, "damage": 30, "explosiveForce": 500}]})" +
                  around + "]}");
        Frames(1);
    }
    BarrelExplotionHandlerScript& Barrel() { return Comp<BarrelExplotionHandlerScript>("/Barrel"); }
    bool Exploded() { return MeshFracture::IsBroken(Obj("/Barrel")); }
    float Health(const char* path) { return Comp<AiHealth>(path).health; }
};

TEST_F(BarrelTest, HitsTakeTwentyAndTheOneThatUsesTheStrengthUpExplodes) {
    // Strength falls by 20 a hit and reaching exactly 0 counts as used up: 50 goes 30, 10, -10 and
    // explodes on the third hit, 20 on the first, and 21 leaves 1 and needs a second.
    for (auto [health, explodingHit] : {std::pair{50.0f, 3}, std::pair{20.0f, 1}, std::pair{21.0f, 2}}) {
        Restart();
        LoadBarrel(health);
        SCOPED_TRACE("health " + std::to_string(health));
        for (int hit = 1; hit < explodingHit; ++hit) {
            Barrel().DoDamageExplodeBarrel();
            Frames(1);
            EXPECT_FALSE(Exploded()) << "hit " << hit;
            EXPECT_EQ(world().Find("/Boom"), nullptr);
            EXPECT_EQ(world().Find("/BlastVolume"), nullptr);
        }
        if (health == 50) {
            EXPECT_FLOAT_EQ(Barrel().health, 10);
        }
        // No frame runs after this hit, so the fracture and both clones must exist by the time the
        // call returns.
        Barrel().DoDamageExplodeBarrel();
        EXPECT_TRUE(Exploded());
        GameObject* effect = world().Find("/Boom");
        GameObject* blast = world().Find("/BlastVolume");
        ASSERT_TRUE(effect && blast);
        EXPECT_EQ(effect->transform().position(), Vector3::zero());
        EXPECT_EQ(blast->transform().position(), Vector3::zero());
        EXPECT_LT(Quaternion::Angle(blast->transform().rotation(), Quaternion::identity()), 0.01f);
    }
}

TEST_F(BarrelTest, TheBlastHurtsAndPushesEachAgentColliderInReachAndNothingElse) {
    // Boxes reach 0.5 from their centre. Edge at 4.5 has its near face at 4, just on the radius,
    // while Beyond at -5 starts at 4.5 and is missed. Triple loses 3 * 30 = 90 through its three
    // colliders. The wall and the player are well inside the radius but aren't agents, so they
    // must stay untouched.
    LoadBarrel(20,
               ", " + Agent("Edge", {4.5f, 0, 0}) + ", " + Agent("Beyond", {-5, 0, 0}) + ", " +
                   Agent("Triple", {0, 0, 2.5f}, 3) + R"(,
        {"name": "Wall", )" +
                   At({0, 0, -2}) +
                   R"(, "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Player", "tag": "Player", "layer": 8, )" +
                   At({-2, 0, 0}) +
                   R"(, "components": [{"type": "BoxCollider"}, {"type": "PlayerDamageHandler"}]})");
    Barrel().DoDamageExplodeBarrel();
    EXPECT_FLOAT_EQ(Health("/Edge"), 970) << "its collider touches the sphere";
    EXPECT_FLOAT_EQ(Health("/Beyond"), 1000);
    EXPECT_FLOAT_EQ(Health("/Triple"), 910) << "once per collider";
    EXPECT_FLOAT_EQ(Comp<PlayerDamageHandler>("/Player").health, 100);
    Frames(2);  // the push acts over the next physics step, before the pieces reach anyone
    EXPECT_GT(Comp<Rigidbody>("/Triple").velocity().z, 0.1f);
    EXPECT_EQ(Comp<Rigidbody>("/Wall").velocity(), Vector3::zero());
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(BarrelTest, TheBlastVolumeHurtsHitBoxesOncePerEntryForTwoSeconds) {
    LoadScene(R"({"objects": [
        {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "BarrelDamage"}]},
        {"name": "Crate", )" +
              At({0, 0, 0}) +
              R"(, "components": [{"type": "BoxCollider"}]},
        )" + Agent("Walker", {10, 0, 0}, 1, R"(, {"type": "AiHitBox", "multiplier": 3})") +
              "]}");
    Frames(1);
    // The move is a jump, so the quarter second afterwards gives physics the steps it needs to
    // report the entry or exit.
    auto walkTo = [&](float x) {
        Obj("/Walker").transform().SetPosition({x, 0, 0});
        Seconds(0.25);
    };
    walkTo(0);
    // Applying the multiplier of 3 would cost 60 and leave 940. Staying inside for the rest of the
    // wait costs nothing more.
    EXPECT_FLOAT_EQ(Health("/Walker"), 980) << "20, whatever the hit box's multiplier";
    EXPECT_TRUE(logs().Contains("Part0"));
    EXPECT_TRUE(logs().Contains("Crate")) << "every entry is logged";
    walkTo(10);
    walkTo(0);
    EXPECT_FLOAT_EQ(Health("/Walker"), 960);
    walkTo(10);

    // Four walks of 0.25 s have already passed, so this brings the volume to about 2.5 s of age.
    Seconds(1.5);  // past 2 s from its first frame
    EXPECT_EQ(world().Find("/Volume"), nullptr);
    walkTo(0);
    EXPECT_FLOAT_EQ(Health("/Walker"), 960);
}

}  // namespace
}  // namespace ss
