// Enemies in the game's own levels: the robot boss's death as the player sees it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/player_damage_handler.h"
#include "game/enemies/robotic_boss_wrapper.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_handler.h"
#include "game/level/level_placement_manager.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

class LevelEnemiesTest : public GameWorldFixture {
protected:
    // The extra frame lets the entered level run one update before a test looks anything up in it.
    void Enter(int level) {
        EnterLevel(level);
        Frames(1);
    }
};

TEST_F(LevelEnemiesTest, AKilledRobotFallsDissolvesOnScreenAndCountsOnce) {
    Enter(10);  // a boss level
    GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Health this large keeps the player alive through the hundreds of frames that follow.
    player->GetComponent<PlayerDamageHandler>()->health = 1e6f;  // the robot fights back
    EnemyGenerator* spawner = nullptr;
    for (EnemyGenerator* g :
         LevelHandler::instance.Get()->gameObject().GetComponentsInChildren<EnemyGenerator>())
        if (g->isBoss) spawner = g;
    ASSERT_NE(spawner, nullptr);
    // A Ref tests false once its object is destroyed, which is how the checks below see the robot
    // and its body go.
    Ref<GameObject> robot(spawner->SpawnEnemyPrefab());
    ASSERT_TRUE(robot);
    Frames(30);
    auto* wrapper = robot.Get()->GetComponentInChildren<RoboticBossWrapper>();
    ASSERT_NE(wrapper, nullptr);
    // Held apart from the robot because the two end at different times: the robot goes first, the
    // body after its dissolve.
    Ref<GameObject> body(&wrapper->gameObject());
    // What the renderer draws, not the wrapper's own copy.
    auto* drawn = body.Get()->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    // Reads through a raw pointer into the body, so it may be called only while the body exists.
    auto progress = [&] { return drawn->materials.at(0).GetFloat(RoboticBossWrapper::kProgress); };
    EXPECT_EQ(progress(), 1);

    auto* lpm = world().FindObjectOfType<LevelPlacementManager>();
    const int remaining = lpm->remainingEnemy;
    GameObject* hitBox = world().Find(robot.Get()->path() + "/BodyHitBox");
    ASSERT_NE(hitBox, nullptr);
    // All three hits land with no frame between them, so a death handled once per hit would lower
    // the count by more than one.
    for (int pellet = 0; pellet < 3; ++pellet) hitBox->SendMessage("Damage", 1000.0f);  // one shotgun blast
    EXPECT_EQ(lpm->remainingEnemy, remaining - 1);
    Frames(1);
    EXPECT_FALSE(robot) << "the agent goes at the end of its death frame";
    ASSERT_TRUE(body) << "the body outlives it";

    auto* animator = body.Get()->GetComponent<Animator>();
    bool fell = false;
    int dissolving = 0;  // frames from the first step down to gone
    float last = progress();
    int frames = 0;
    // The body is tested again after each frame, before the animator or material is touched; the
    // 600 cap ends the loop if it never goes.
    for (; body && frames < 600; ++frames) {
        fell |= animator->GetCurrentAnimatorStateInfo(0).IsName("Dying");
        float now = progress();
        EXPECT_LE(now, last) << "frame " << frames;
        if (now < 1 && now > 0) ++dissolving;
        last = now;
        Frames(1);
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(body) << "the dissolved body is removed";
    EXPECT_LE(last, 0.0f + 1e-4f) << "it went only once dissolved";
    // A fall of 0.01 a frame would show 99 values strictly between 1 and 0; the bounds leave room
    // for rounding.
    EXPECT_GE(dissolving, 95);
    EXPECT_LE(dissolving, 101);
    EXPECT_GE(logs().Count("Disolving"), 100);
    EXPECT_EQ(lpm->remainingEnemy, remaining - 1) << "the death counted once";
    EXPECT_EQ(logs().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ss::test
