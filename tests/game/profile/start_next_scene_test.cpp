/*
 * Checks that StartNextScene reports "Splash" once and opens the menu after six seconds of scaled
 * game time.
 */
#include <gtest/gtest.h>

#include "game/profile/game_world_fixture.h"

namespace ss {
namespace {

class StartNextSceneTest : public test::GameWorldFixture {
protected:
    StartNextSceneTest() {
        Build({{"Splash", R"({"objects": [{"name": "Splash", "components": [{"type": "StartNextScene"}]}]})"},
               {"MainMenu", R"({"objects": [{"name": "Menu"}]})"}});
    }
};

TEST_F(StartNextSceneTest, ReportsTheSplashAndLoadsTheMenuSixSecondsOfGameTimeAfterItStarts) {
    Open("Splash");
    Frames(1);  // starts here, at 1/60 s
    EXPECT_EQ(ProgressionTexts(), std::vector<std::string>{"Splash"});
    EXPECT_EQ(analytics().progressionEvents()[0].status, ProgressionStatus::Start);
    // Six seconds are 360 frames of 1/60 s after the starting one, so 359 fall just short and the
    // next one completes the wait.
    Frames(359);  // 6 s have not yet passed since the start
    EXPECT_EQ(Active(), "Splash");
    Frames(1);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(ProgressionTexts().size(), 1u);
}

TEST_F(StartNextSceneTest, TheWaitIsGameTime) {
    Open("Splash");
    Frames(1);
    world().SetTimeScale(0);
    // Ten seconds at scale 0 add nothing to the wait, and three seconds at scale 2 then add the
    // full six.
    Seconds(10);
    EXPECT_EQ(Active(), "Splash");
    world().SetTimeScale(2);
    Seconds(3);
    EXPECT_EQ(Active(), "MainMenu");
}

}  // namespace
}  // namespace ss
