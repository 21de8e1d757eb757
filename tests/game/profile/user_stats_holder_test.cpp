/*
 * Checks that the UserStatsHolder created with the menu outlives scene changes, and that the copy
 * made when the menu loads again gives way to it. Instance and the MainDataHolder tag must both
 * keep leading to the first object, with the selections written to it intact.
 */
#include "game/profile/user_stats_holder.h"

#include <gtest/gtest.h>

#include "game/profile/game_world_fixture.h"

namespace ss {
namespace {

class UserStatsHolderTest : public test::GameWorldFixture {
protected:
    UserStatsHolderTest() {
        // Only the menu contains a record, so one found while the level is active must have
        // survived the load.
        Build({{"MainMenu", R"({"objects": [
                   {"name": "MainDataHolder", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder"}]},
                   {"name": "Menu"}]})"},
               {"2_scifi2", R"({"objects": [{"name": "Level"}]})"}});
    }
};

TEST_F(UserStatsHolderTest, FirstRecordSurvivesLoadsAndTheCopyOfAReloadedSceneGoes) {
    Open("MainMenu");
    UserStatsHolder* first = UserStatsHolder::Instance.Get();
    ASSERT_NE(first, nullptr);
    first->selectedEnvID = 2;
    first->selectedLevelID = 5;
    first->isWeaponSelectionOnMM = true;

    world().sceneManager().LoadScene("2_scifi2");
    Frames(1);
    ASSERT_EQ(Active(), "2_scifi2");
    EXPECT_EQ(UserStatsHolder::Instance.Get(), first);
    EXPECT_EQ(world().FindWithTag("MainDataHolder"), &first->gameObject());

    world().sceneManager().LoadScene("MainMenu");
    Frames(1);
    ASSERT_EQ(Active(), "MainMenu");
    auto records = world().FindObjectsOfType<UserStatsHolder>(true);
    ASSERT_EQ(records.size(), 1u);  // the menu's new copy removed itself before its first frame
    EXPECT_EQ(records[0], first);
    EXPECT_EQ(UserStatsHolder::Instance.Get(), first);
    EXPECT_EQ(first->selectedEnvID, 2);
    EXPECT_EQ(first->selectedLevelID, 5);
    EXPECT_TRUE(first->isWeaponSelectionOnMM);
    // A leftover copy with the same tag would make a lookup by tag ambiguous.
    EXPECT_EQ(world().FindGameObjectsWithTag("MainDataHolder").size(), 1u);
}

TEST_F(UserStatsHolderTest, ARecordWithoutItsTagIsReported) {
    // The object has the component but no tag, so Instance can find it while a lookup by tag
    // cannot.
    LoadScene(R"({"objects": [{"name": "Record", "components": [{"type": "UserStatsHolder"}]}]})");
    EXPECT_TRUE(logs().Contains("content error: /Record", LogLevel::Error));
    EXPECT_NE(UserStatsHolder::Instance.Get(), nullptr);  // still the record
}

}  // namespace
}  // namespace ss
