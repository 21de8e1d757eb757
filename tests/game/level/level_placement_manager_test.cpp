/*
 * Checks which level the placement manager switches on and when it opens the mission complete
 * screen. The selected level number, the number of level children and the length of bombInLevel
 * together decide the level, whose handler then sets the enemy counters. The screen waits until
 * the enemy and bomb counters are both 0 and a delay has passed, so the completion tests kill the
 * quota first and then let time run.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/level/level_fixture.h"

namespace ss {
namespace {

class LevelPlacementManagerTest : public test::level::LevelFixture {};

TEST_F(LevelPlacementManagerTest, ChoosingLevelThreeSwitchesOnOnlyTheThirdChildBeforeTheFirstFrame) {
    // The third entry of bombInLevel belongs to level 3, hence the 5 bombs expected below.
    LoadLevel({.level = 3, .clickedLevel = 3, .bombInLevel = "[0, 2, 5]"});
    Frames(1);

    GameObject& levels = Obj("/Levels");
    ASSERT_EQ(levels.children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        GameObject* child = levels.children()[static_cast<size_t>(i)];
        EXPECT_EQ(child->name, "Level_" + std::to_string(i + 1));
        EXPECT_EQ(child->activeSelf(), i == 2) << child->name;
    }
    LevelPlacementManager& lpm = Lpm();
    EXPECT_EQ(LevelHandler::instance.Get(), levels.children()[2]->GetComponent<LevelHandler>());
    EXPECT_EQ(lpm.remainingBomb, 5);
    // The level's handler set the counters in the same start phase.
    EXPECT_GT(lpm.remainingEnemy, 0);
    EXPECT_EQ(lpm.enemiesInLevel, lpm.remainingEnemy);
    EXPECT_EQ(Comp<Text>("/Hud/LevelLabel").text, "3");
    EXPECT_EQ(Comp<Text>("/Hud/EnemiesLabel").text, std::to_string(lpm.remainingEnemy));
    EXPECT_TRUE(logs().Contains("Level Number >>>>> 3"));
}

TEST_F(LevelPlacementManagerTest, ALevelNumberTheContentDoesNotHaveUsesTheNearestLevel) {
    struct Case {
        int level;
        int children;
        const char* bombs;
        int expected;
    };
    // Numbers below 1 go to level 1, and 7 goes to level 3 of three. The last case shows that the
    // bomb list limits the range too: with three children but only two entries, level 3 becomes
    // level 2.
    for (const Case& c : {Case{0, 3, "[0, 0, 0]", 1}, Case{-4, 3, "[0, 0, 0]", 1}, Case{7, 3, "[0, 0, 0]", 3},
                          Case{3, 3, "[0, 4]", 2}}) {
        Restart(1);
        LoadLevel({.level = c.level, .clickedLevel = 1, .levels = c.children, .bombInLevel = c.bombs});
        Frames(1);
        SCOPED_TRACE("selectedLevelID " + std::to_string(c.level));
        EXPECT_TRUE(logs().Contains("content error: /Levels", LogLevel::Error));
        EXPECT_TRUE(logs().Contains("selectedLevelID " + std::to_string(c.level) + " is outside"));
        GameObject& levels = Obj("/Levels");
        for (int i = 0; i < c.children; ++i)
            EXPECT_EQ(levels.children()[static_cast<size_t>(i)]->activeSelf(), i == c.expected - 1) << i;
        EXPECT_EQ(Lpm().activeLevel(), c.expected);
    }
}

TEST_F(LevelPlacementManagerTest, WithoutAnyLevelNothingIsSwitchedOnAndThePlayGoesOn) {
    // An empty bomb list leaves no usable level, even though the scene has three children.
    // LevelHandler::instance then stays null, so Handler(), which dereferences it, must not be
    // called here.
    LoadLevel({.level = 1, .bombInLevel = "[]"});
    Frames(3);
    EXPECT_TRUE(logs().Contains("has no level"));
    EXPECT_EQ(Lpm().activeLevel(), 0);
    EXPECT_EQ(LevelHandler::instance.Get(), nullptr);
}

// KillQuota relies on replacements ending with the quota: each Kill may let the next enemy in, and
// the loop runs until nobody is left.
class MissionCompletionTest : public test::level::LevelFixture {
protected:
    // Kills every enemy of the quota, one a frame.
    void KillQuota() {
        while (!Agents().empty()) Kill(Agents().front()->gameObject());
    }
    test::level::ActivationProbe& Screen() { return Comp<test::level::ActivationProbe>("/MissionComplete"); }
};

TEST_F(MissionCompletionTest, ALevelWithoutBombsCompletesSevenSecondsAfterTheLastCountedDeathAndOpensOnce) {
    LoadLevel({.level = 1, .bombInLevel = "[0, 0, 0]"});
    Frames(1);
    KillQuota();
    ASSERT_EQ(Lpm().remainingEnemy, 0);
    double zeroSince = world().time().time;  // the first frame that saw both counters at 0

    // Looks 0.1 seconds before the delay ends and again 0.1 seconds after it, so an early opening
    // fails as well as a late one.
    Seconds(LevelPlacementManager::kCompleteDelay - 0.1);
    EXPECT_FALSE(Obj("/MissionComplete").activeSelf());
    Seconds(0.2);
    ASSERT_TRUE(Obj("/MissionComplete").activeSelf());
    EXPECT_NEAR(Screen().lastEnableTime, zeroSince + LevelPlacementManager::kCompleteDelay, dt + 1e-6);

    Seconds(10);  // the counters stay 0 and the call goes on being scheduled
    EXPECT_EQ(Screen().enables, 1);
    EXPECT_EQ(Comp<Text>("/Hud/EnemiesLabel").text, "0");
}

TEST_F(MissionCompletionTest, OpenBombsKeepTheScreenClosedWhateverTheEnemies) {
    LoadLevel({.level = 2, .bombInLevel = "[0, 1, 0]"});
    Frames(1);
    KillQuota();
    Seconds(20);
    EXPECT_FALSE(Obj("/MissionComplete").activeSelf());
    EXPECT_EQ(Lpm().remainingBomb, 1);
}

TEST_F(LevelPlacementManagerTest, TheNextLevelButtonAddsOneToTheClickedLevel) {
    LoadLevel({.level = 4, .clickedLevel = 4, .levels = 4, .bombInLevel = "[0, 0, 0, 0]"});
    // The stored number goes from 4 to 5 although the scene has only four levels: this method does
    // not limit it.
    world().CallMethod(Lpm(), "forlvlcounter", {});
    EXPECT_EQ(world().prefs().GetInt(keys::ClickedLevel), 5);
}

}  // namespace
}  // namespace ss
