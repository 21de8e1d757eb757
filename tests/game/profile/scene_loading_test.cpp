/*
 * Drives the scene_loading functions through a small Loader component and checks the overlay, the
 * progress bar and the scene that ends up active. A start call shows the overlay and leaves the
 * operation in asyncLoadLevel, and later frames fill the bar and then swap the scene. The built
 * scenes share one layout, so each brings its own Manager, hidden overlay and bar. The accessors
 * look objects up by path and find the new scene's objects after a swap, so a Ref taken beforehand
 * is what tells a reload from no change.
 */
#include "game/profile/scene_loading.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/profile/game_world_fixture.h"

namespace ss {
namespace {

// Holds the loading state as the menu and level managers do, and attaches the loaders.
class Loader : public Behaviour {
public:
    Ref<GameObject> loadingScreen;
    Ref<Image> progressionBar;
    std::shared_ptr<AsyncOperation> asyncLoadLevel;

    // Returns false, and starts nothing, for an id without a scene or while a load is already
    // running. Id 2, for example, starts "2_scifi2".
    bool BtnGamePlaySwitch(int envId) {
        return scene_loading::StartMenuLoadForEnvironment(*this, envId, loadingScreen, progressionBar,
                                                          asyncLoadLevel);
    }
    // Shares asyncLoadLevel with BtnGamePlaySwitch, so a load begun through one method blocks the
    // other. It passes no bar.
    bool LoadSceneWithName(const std::string& name) {
        return scene_loading::StartLevelLoad(*this, name, loadingScreen, asyncLoadLevel);
    }
    // Only the two references are set from scene data, where they are written as object paths.
    // asyncLoadLevel exists at run time only.
    static void Reflect(TypeBuilder<Loader>& t) {
        t.Field("loadingScreen", &Loader::loadingScreen).Field("progressionBar", &Loader::progressionBar);
    }
};

// The overlay starts inactive, so a test that finds it active knows that the load call showed it.
constexpr const char* kSceneWithLoader = R"({"objects": [
    {"name": "Manager", "components": [{"type": "Loader", "loadingScreen": "/Canvas/Loading",
                                         "progressionBar": "/Canvas/Loading/Bar"}]},
    {"name": "Canvas", "children": [
        {"name": "Loading", "active": false, "children": [
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.25}]}]}]}]})";

class SceneLoadingTest : public test::GameWorldFixture {
protected:
    SceneLoadingTest() {
        // The type must be registered before a scene that names "Loader" is opened.
        world().registry().Register<Loader>("Loader");
        Build({{"MainMenu", kSceneWithLoader},
               {"1_scifi1", kSceneWithLoader},
               {"2_scifi2", kSceneWithLoader},
               {"3_scifi3", kSceneWithLoader}});
    }
    Loader& loader() { return Comp<Loader>("/Manager"); }
    float bar() { return Comp<Image>("/Canvas/Loading/Bar").fillAmount(); }
    GameObject& overlay() { return Obj("/Canvas/Loading"); }
};

TEST(SceneLoadingBarTest, TheBarIsTheReportedProgressOverNineTenths) {
    // The fill is limited to the range 0 to 1: 0.45 / 0.9 gives 0.5, while 1.0 / 0.9 would pass 1
    // and -0.1 would fall below 0.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.3f, 1.0f / 3}, {0.45f, 0.5f},
                                             {0.9f, 1.0f}, {1.0f, 1.0f},     {-0.1f, 0.0f}};
    for (const auto& [progress, fill] : cases)
        EXPECT_FLOAT_EQ(scene_loading::ProgressBarFill(progress), fill) << progress;
}

TEST_F(SceneLoadingTest, TheMenuLoaderShowsTheOverlayAndFillsTheBarFromARealBackgroundLoad) {
    Open("MainMenu");
    Frames(1);
    ASSERT_TRUE(loader().BtnGamePlaySwitch(2));
    EXPECT_TRUE(overlay().activeSelf());
    ASSERT_NE(loader().asyncLoadLevel, nullptr);
    EXPECT_EQ(loader().asyncLoadLevel->sceneName(), "2_scifi2");
    loader().asyncLoadLevel->allowSceneActivation = false;  // hold it at the end to see the full bar

    // Both lists start with a sample taken before the first frame, so after five frames each holds
    // six values.
    std::vector<float> fills{bar()};
    std::vector<float> reported{loader().asyncLoadLevel->progress()};
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        fills.push_back(bar());
        reported.push_back(loader().asyncLoadLevel->progress());
    }
    // Each frame's bar shows the progress the load reported in that frame.
    for (size_t i = 0; i + 1 < fills.size(); ++i)
        EXPECT_FLOAT_EQ(fills[i + 1], scene_loading::ProgressBarFill(reported[i])) << i;
    // With activation held back the progress stops at 0.9, which the bar shows as full.
    EXPECT_FLOAT_EQ(reported.back(), 0.9f);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    // The bar has to grow on the way, not jump from empty to full at the end.
    EXPECT_LT(fills[1], fills[3]);

    loader().asyncLoadLevel->allowSceneActivation = true;
    Frames(2);
    EXPECT_EQ(Active(), "2_scifi2");
    EXPECT_FALSE(overlay().activeSelf());  // the new scene's own overlay
}

TEST_F(SceneLoadingTest, EnvironmentIdsOutsideTheMenuMappingAreReportedAndLoadNothing) {
    Open("MainMenu");
    // These ids lie on both sides of the mapped range 0 to 3.
    for (int id : {-1, 4, 10}) {
        EXPECT_FALSE(loader().BtnGamePlaySwitch(id)) << id;
        EXPECT_TRUE(
            logs().Contains("environment id " + std::to_string(id) + " has no scene", LogLevel::Error));
    }
    EXPECT_FALSE(overlay().activeSelf());
    EXPECT_EQ(loader().asyncLoadLevel, nullptr);
    // A Ref turns false once its object is destroyed, so it would reveal a reload of MainMenu that
    // the scene name alone would hide.
    Ref<GameObject> manager = &Obj("/Manager");
    Frames(10);
    EXPECT_TRUE(manager);  // never reloaded
    // Id 2 is covered by the bar test. For id 0 the active scene has the same name before and
    // after, so there it is the returned true that shows a load was started.
    for (const auto& [id, scene] : {std::pair{0, "MainMenu"}, {1, "1_scifi1"}, {3, "3_scifi3"}}) {
        Open("MainMenu");
        ASSERT_TRUE(loader().BtnGamePlaySwitch(id));
        Frames(5);
        EXPECT_EQ(Active(), scene);
    }
}

TEST_F(SceneLoadingTest, TheEmptyLevelNameLoadsTheActiveSceneAgain) {
    Open("2_scifi2");
    Ref<GameObject> before = &Obj("/Manager");
    ASSERT_TRUE(loader().LoadSceneWithName(""));
    // The empty name has already been replaced by the active scene's name when the operation is
    // created.
    EXPECT_EQ(loader().asyncLoadLevel->sceneName(), "2_scifi2");
    EXPECT_TRUE(overlay().activeSelf());
    Frames(5);
    EXPECT_EQ(Active(), "2_scifi2");
    EXPECT_FALSE(before);  // a fresh copy of the scene
    ASSERT_TRUE(loader().LoadSceneWithName("MainMenu"));
    Frames(5);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SceneLoadingTest, ASecondTapWhileLoadingIsIgnored) {
    Open("MainMenu");
    ASSERT_TRUE(loader().LoadSceneWithName("1_scifi1"));
    Frames(1);
    EXPECT_FALSE(loader().LoadSceneWithName("3_scifi3"));
    EXPECT_FALSE(loader().BtnGamePlaySwitch(2));
    Frames(4);
    ASSERT_EQ(Active(), "1_scifi1");
    Ref<GameObject> loaded = &Obj("/Manager");
    Frames(10);
    EXPECT_EQ(Active(), "1_scifi1");
    EXPECT_TRUE(loaded);  // nothing queued behind the first load replaced it
}

TEST_F(SceneLoadingTest, AFailedLoadGivesTheOpenSceneBack) {
    Open("MainMenu");
    // The overlay must be hidden again within this call, as no frame runs before the next check.
    // The failed operation must not count as a running load either, or the later start would be
    // refused.
    loader().LoadSceneWithName("NoSuchScene");
    EXPECT_FALSE(overlay().activeSelf());
    EXPECT_TRUE(logs().Contains("NoSuchScene", LogLevel::Error));
    Frames(3);
    EXPECT_EQ(Active(), "MainMenu");
    ASSERT_TRUE(loader().LoadSceneWithName("1_scifi1"));  // and the player can go on
    Frames(5);
    EXPECT_EQ(Active(), "1_scifi1");
}

}  // namespace
}  // namespace ss
