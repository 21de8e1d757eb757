// A new player's first minutes with the game's own content: the menu, the armoury, the level HUD
// and the level flow, driven through the UI's hit test the way a finger or the mouse reaches them.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "support/world_fixture.h"

namespace ss::test {
namespace {

class FirstMinutesTest : public WorldFixture {
  protected:
    FirstMinutesTest() {
        AppOptions o;
        o.contentDir = SS_CONTENT_DIR;
        o.profilePath = profileDir / "profile.db";
        logs_.reset();
        world_ = CreateGameWorld(o);
        logs_ = std::make_unique<LogCapture>(world_->log());
    }
    ~FirstMinutesTest() override {
        logs_.reset();
        world_.reset();
    }

    // The menu as a returning player sees it: consent given, language chosen.
    void EnterMenu() {
        world().prefs().SetInt(keys::IsFirstTime, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
        Frames(1);  // the first-run defaults are written
        world().prefs().SetInt(keys::LanguageSelectionT, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("MainMenu"));
        Frames(2);
    }

    // A level entered as from the menu.
    void EnterLevel(int env, int level) {
        world().prefs().SetInt(keys::IsFirstTime, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
        UserStatsHolder::Instance.Get()->selectedEnvID = env;
        UserStatsHolder::Instance.Get()->selectedLevelID = level;
        world().prefs().SetInt(keys::ClickedLevel, level);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow(world().sceneManager().buildScenes()[2 + env]));
        Frames(2);
    }

    // A tap at the centre of the object's screen rectangle, through the UI's hit test.
    void Tap(std::string_view path) {
        auto* rect = Obj(path).GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        ASSERT_TRUE(Obj(path).activeInHierarchy()) << path << " is not shown";
        world().GetService<UiSystem>()->Tap(rect->ScreenRect().center());
        Frames(1);
    }

    // The element a tap at the centre of `path` lands on (null: none).
    Graphic* HitAtCentreOf(std::string_view path) {
        return world().GetService<UiSystem>()->Raycast(Obj(path).GetComponent<RectTransform>()->ScreenRect().center());
    }

    std::vector<std::string> ActivePages() {
        std::vector<std::string> out;
        for (int p = 0; p < 4; ++p)
            if (Obj("/MenuCanvas/LevelPanel/Pages/Page" + std::to_string(p)).activeSelf())
                out.push_back("Page" + std::to_string(p));
        return out;
    }

    TempDir profileDir;
};

// Paging forward and leaving the panel must not leave the old page under the new one: the panel
// reopens on one page and level 1 is reachable by a tap.
TEST_F(FirstMinutesTest, LevelPanelReopensOnOnePageAndLevelOneStarts) {
    EnterMenu();
    world().prefs().SetInt(keys::PoolEnvProgress, 2);
    Tap("/MenuCanvas/MMPanel/BtnPlay");
    Tap("/MenuCanvas/EnvPanel/Env1");
    ASSERT_TRUE(Obj("/MenuCanvas/LevelPanel").activeInHierarchy());
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page0"});
    Tap("/MenuCanvas/LevelPanel/BtnNextPage");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page1"});
    Tap("/MenuCanvas/LevelPanel/BtnBack");
    ASSERT_TRUE(Obj("/MenuCanvas/EnvPanel").activeInHierarchy());
    Tap("/MenuCanvas/EnvPanel/Env1");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page0"});

    Tap("/MenuCanvas/LevelPanel/Pages/Page0/Level_2");
    EXPECT_EQ(UserStatsHolder::Instance.Get()->selectedLevelID, 2);
    EXPECT_TRUE(Obj("/MenuCanvas/Loading").activeSelf()) << "level 2 starts loading";
}

// Every control of the main panel and the top bar is reachable by a tap, SETTINGS included.
TEST_F(FirstMinutesTest, MainMenuControlsTakeTaps) {
    EnterMenu();
    for (const char* path : {"/MenuCanvas/TopBar/BtnSettings", "/MenuCanvas/MMPanel/BtnPlay",
                             "/MenuCanvas/MMPanel/BtnArmoury", "/MenuCanvas/MMPanel/BtnRate",
                             "/MenuCanvas/MMPanel/BtnMore", "/MenuCanvas/MMPanel/BtnQuit"}) {
        Graphic* hit = HitAtCentreOf(path);
        EXPECT_TRUE(hit && hit->GetComponentInParent<Button>() == Obj(path).GetComponent<Button>())
            << path << " is covered by " << (hit ? hit->gameObject().path() : "nothing");
    }
    Tap("/MenuCanvas/TopBar/BtnSettings");
    EXPECT_TRUE(Obj("/MenuCanvas/Settings").activeInHierarchy());
}

}  // namespace
}  // namespace ss::test
