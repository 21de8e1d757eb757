// The built-in player's side steps under fire: where a step may go, and a fight in a level.
#include "app/autoplay_strafe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/navigation.h"
#include "framework/fps/player_damage_handler.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

class AutoplayStrafeTest : public GameWorldFixture {};

// A floor the mesh covers to about 5.5 m from its centre, a barrel the mesh does not know of (a
// body that moves) and a live grenade.
TEST_F(AutoplayStrafeTest, AStepStaysOnTheMeshClearOfBodiesAndOutOfAGrenadesBlast) {
    LoadScene(R"({"objects": [
        {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [12, 1, 12]}]}]},
        {"name": "Barrel", "transform": {"position": [-1.6, 0.6, 0]},
         "components": [{"type": "BoxCollider", "size": [0.8, 1.2, 0.8]}, {"type": "Rigidbody", "isKinematic": false, "useGravity": false}]},
        {"name": "Player", "layer": 8, "transform": {"position": [0, 0.9, 0]}},
        {"name": "Grenade", "active": false, "transform": {"position": [0, 0.1, -5]},
         "components": [{"type": "Projectile", "fuse": 2.5, "gravity": 0}]}
    ]})");
    ASSERT_NE(world().GetService<Navigation>()->activeMesh(), nullptr)
        << testing::PrintToString(logs().Errors());
    AutoplayStrafe strafe(world());
    GameObject& player = Obj("/Player");
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 dir;
        bool grenade;
        bool clear;
    };
    const Case cases[] = {
        {"open floor", {0, 0.9f, 0}, {0, 0, 1}, false, true},
        {"over the mesh's edge", {0, 0.9f, 4.6f}, {0, 0, 1}, false, false},
        {"along the edge", {0, 0.9f, 4.6f}, {1, 0, 0}, false, true},
        {"into the barrel", {0, 0.9f, 0}, {-1, 0, 0}, false, false},
        {"away from the barrel", {0, 0.9f, 0}, {1, 0, 0}, false, true},
        {"towards a live grenade", {0, 0.9f, 0}, {0, 0, -1}, true, false},
        {"away from it", {0, 0.9f, 0}, {0, 0, 1}, true, true},
        {"towards where it burst", {0, 0.9f, 0}, {0, 0, -1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Obj("/Grenade").SetActive(c.grenade);
        player.transform().SetPosition(c.at);
        EXPECT_EQ(strafe.Clear(player, c.dir), c.clear);
    }
}

// Hit again and again by an enemy 8 m off in the open, the player steps from side to side across
// the line of fire, on the mesh and near where it stood. Beside a wall, the steps turn back at it.
TEST_F(AutoplayStrafeTest, UnderFireThePlayerStepsBothWaysOnTheMeshNearWhereItStood) {
    EnterLevel(5);
    UntilPlayerHasControl();
    ClearSpawnedEnemies();
    // Nor the guards, whose zone the steps might enter: only the test's hits land.
    for (auto* zone : world().FindObjectsOfType<LevelEnemySpawningDetector>())
        zone->gameObject().SetActive(false);
    auto& body = Comp<PlayerDamageHandler>("/Player");
    body.health = body.maxHealth = 1e6f;
    Navigation& nav = *world().GetService<Navigation>();
    GameObject& player = Obj("/Player");
    Seconds(0.5);  // standing where the level puts it
    const Vector3 start = player.transform().position();
    const Vector3 enemy = start + Vector3{0, 0, 8};
    const Vector3 across{1, 0, 0};
    AutoplayStrafe strafe(world());
    int reversals = 0, lastSign = 0, offMesh = 0, strafing = 0, frames = 0;
    float widest = 0;
    Vector3 last = start;
    const double t0 = world().time().time;
    while (world().time().time - t0 < 8) {
        if (frames % 30 == 0) body.health -= 5;  // a hit every half second
        strafing += strafe.Drive(player, enemy, 1, true, {});
        Frames(1);
        ++frames;
        const Vector3 here = player.transform().position();
        const float sideways = Vector3::Dot(here - last, across);
        const int sign = sideways > 0.01f ? 1 : sideways < -0.01f ? -1 : 0;
        if (sign != 0 && lastSign != 0 && sign != lastSign) ++reversals;
        if (sign != 0) lastSign = sign;
        widest = std::max(widest, std::abs(Vector3::Dot(here - start, across)));
        EXPECT_LT(std::abs(here.z - start.z), 0.5f) << "across the line of fire, not along it";
        Vector3 onMesh;
        if (!nav.SamplePosition(here - Vector3{0, 0.9f, 0}, 0.25f, onMesh)) ++offMesh;
        last = here;
    }
    EXPECT_GT(strafing, frames * 3 / 4) << "strafes while hit";
    EXPECT_GE(reversals, 4) << "steps both ways, turning again and again";
    EXPECT_GT(widest, 1.0f) << "moves from where it stood";
    EXPECT_LE(widest, 4.0f) << "keeps near where it stood";
    EXPECT_EQ(offMesh, 0);
    // Unhurt for a while, or with no enemy seeing it, it stands.
    for (int i = 0; i < 150; ++i) {
        EXPECT_FALSE(strafe.Drive(player, enemy, 1, true, {}) && i > 130) << "hits stopped 2 s ago";
        Frames(1);
    }
    body.health -= 5;
    EXPECT_FALSE(strafe.Drive(player, enemy, 0, true, {})) << "no enemy sees it";
    EXPECT_FALSE(strafe.Drive(player, enemy, 1, false, {})) << "something else moves the body";
    // A step never leads where more enemies would see it than now.
    EXPECT_FALSE(strafe.Drive(player, enemy, 1, true, [](const Vector3&) { return 2; }));
}

}  // namespace
}  // namespace ss::test
