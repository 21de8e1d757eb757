/*
 * Checks the level panel of the menu: which levels are open, which one is marked, which page is
 * shown and how paging behaves at its ends. Stored progress is written first, then the menu is
 * opened, an environment is chosen and the panel is activated, since it takes up the progress on
 * activation. The helpers then read the result from the scene by object path. A last test covers
 * the campaign button's picture flip, apart from the panel.
 */
#include <gtest/gtest.h>

#include "game/frontend/btn_campaign_animation_controller.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/menu_fixture.h"
#include "game/profile/environments.h"

namespace ss {
namespace {

using test::kLevelPanel;

// Buttons and marks are numbered from 1, pages from 0, so a page index can be compared directly
// with the script's screenID.
class LevelSelectionTest : public test::MenuFixture {
protected:
    LevelSelectionTest() { BuildGame(); }

    // The menu with a progress for environment `env`, the environment chosen and the panel opened.
    void OpenPanel(int env, int progress) {
        // Marks the profile as already set up, so the first-run defaults do not write over the
        // progress stored next.
        prefs().SetInt(keys::v1_0, 1);
        // An environment without a progress key yields null, and the progress is then not stored.
        if (const char* key = EnvironmentProgressKey(env)) prefs().SetInt(key, progress);
        OpenMenu();
        // Environment 0 stands for "none chosen". The choice has to come before the panel is
        // activated, because activation is when the panel fills itself.
        if (env != 0) Menu().OnEnvSelection(env);
        Obj(kLevelPanel).SetActive(true);
    }
    LevelSelectionScript& Panel() { return *LevelSelectionScript::Instance.Get(); }
    std::string Level(int n) { return std::string(kLevelPanel) + "/List/Levels/Level_" + std::to_string(n); }
    // Counts the open buttons and, on the way, checks for each that its lock is shown exactly when
    // it cannot be pressed.
    int OpenLevels() {
        int open = 0;
        for (int n = 1; n <= test::kLevelButtons; ++n) {
            bool interactable = Interactable(Level(n));
            EXPECT_EQ(Shown(Level(n) + "/Lock"), !interactable) << n;
            if (interactable) ++open;
        }
        return open;
    }
    std::vector<int> Marks() {
        std::vector<int> shown;
        for (int n = 1; n <= test::kLevelButtons; ++n)
            if (Shown(std::string(kLevelPanel) + "/Marks/M" + std::to_string(n))) shown.push_back(n);
        return shown;
    }
    std::vector<int> Pages() {
        std::vector<int> shown;
        for (int p = 0; p < 4; ++p)
            if (Shown(std::string(kLevelPanel) + "/List/Page" + std::to_string(p))) shown.push_back(p);
        return shown;
    }
    bool Next() { return Interactable(std::string(kLevelPanel) + "/Next"); }
    bool Back() { return Interactable(std::string(kLevelPanel) + "/Back"); }
};

// The cases sit on the page borders. A page holds 18 levels, so the page is (progress - 1) / 18
// rounded down: 18 gives 0, 19 gives 1, 37 gives 2 and 55 gives 3. Back is disabled on page 0 and
// Next on page 3.
TEST_F(LevelSelectionTest, TheProgressOpensItsLevelsHighlightsTheNewestAndPicksThePage) {
    struct Case {
        int progress;
        int page;
        bool back, next;
    };
    for (Case c : {Case{1, 0, false, true}, Case{18, 0, false, true}, Case{19, 1, true, true},
                   Case{36, 1, true, true}, Case{37, 2, true, true}, Case{55, 3, true, false}}) {
        SCOPED_TRACE(c.progress);
        OpenPanel(1, c.progress);
        EXPECT_EQ(OpenLevels(), c.progress);
        EXPECT_EQ(Marks(), std::vector<int>{c.progress});
        EXPECT_EQ(Pages(), std::vector<int>{c.page});
        EXPECT_EQ(Panel().screenID, c.page);
        EXPECT_EQ(Back(), c.back);
        EXPECT_EQ(Next(), c.next);
    }
}

// With progress 3, level 3 is the last open one and has a white number, while level 4 is already
// grey.
TEST_F(LevelSelectionTest, ThePanelNamesAndNumbersItsButtonsAndPlaysItsMusic) {
    OpenPanel(2, 3);
    EXPECT_EQ(Panel().clickedEnvID, 2);
    EXPECT_EQ(prefs().GetInt(keys::tempEnvID), 2);
    EXPECT_TRUE(logs().Contains("2 ID"));
    EXPECT_EQ(Label(Level(1) + "/Number"), "1");
    EXPECT_EQ(Label(Level(60) + "/Number"), "60");
    EXPECT_EQ(Comp<Text>(Level(3) + "/Number").color, Color::white());
    EXPECT_EQ(Comp<Text>(Level(4) + "/Number").color, (Color{0.5f, 0.5f, 0.5f, 1}));
    AudioSource& music = Comp<AudioSource>("/Audio");
    // Music is indexed from 0, so environment 2 plays entry 1. The `this->` is needed because the
    // local variable hides the fixture's list of the same name.
    EXPECT_EQ(music.clip, this->music[1]);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(LevelSelectionTest, PastTheLastLevelOrWithoutAnEnvironmentOnlyExistingButtonsAndMarksAreUsed) {
    // Completing level 60 raises the counter to 61, one past the buttons.
    OpenPanel(3, 61);
    EXPECT_EQ(OpenLevels(), 60);
    EXPECT_TRUE(Marks().empty());
    // (61 - 1) / 18 is still 3, so the last page shows even though no button or mark 61 exists.
    EXPECT_EQ(Pages(), std::vector<int>{3});
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());

    // Opened before an environment was chosen: nothing opens, no mark, page 0.
    OpenPanel(0, 0);
    EXPECT_EQ(Panel().clickedEnvID, 0);
    EXPECT_EQ(OpenLevels(), 0);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(Pages(), std::vector<int>{0});
    EXPECT_FALSE(Back());

    // Beyond the page table: no page is brought up and both paging buttons stay enabled.
    OpenPanel(1, 76);
    EXPECT_TRUE(Pages().empty());
    EXPECT_TRUE(Back());
    EXPECT_TRUE(Next());
    EXPECT_EQ(OpenLevels(), 60);
}

// The handlers are called directly, so a disabled button cannot stop the fourth call. The limit
// must hold inside the handlers: the fourth step forward stays on 3 and the fourth step back stays
// on 0.
TEST_F(LevelSelectionTest, PagingStopsAtBothEnds) {
    OpenPanel(1, 1);
    LevelSelectionScript& p = Panel();
    std::vector<std::tuple<int, bool, bool>> seen;
    for (int i = 0; i < 4; ++i) {
        p.BtnOnNextScreen();
        seen.emplace_back(p.screenID, Back(), Next());
        EXPECT_EQ(Pages(), std::vector<int>{p.screenID});
    }
    EXPECT_EQ(seen, (std::vector<std::tuple<int, bool, bool>>{
                        {1, true, true}, {2, true, true}, {3, true, false}, {3, true, false}}));
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        p.BtnOnBackScreen();
        seen.emplace_back(p.screenID, Back(), Next());
        EXPECT_EQ(Pages(), std::vector<int>{p.screenID});
    }
    EXPECT_EQ(seen, (std::vector<std::tuple<int, bool, bool>>{
                        {2, true, true}, {1, true, true}, {0, false, true}, {0, false, true}}));
}

// The panel is only hidden and shown again, with no new menu, so the fifth level can open only if
// activation reads the progress afresh.
TEST_F(LevelSelectionTest, ReopeningThePanelShowsTheRaisedProgress) {
    OpenPanel(2, 4);
    EXPECT_EQ(OpenLevels(), 4);
    Obj(kLevelPanel).SetActive(false);
    prefs().SetInt(keys::TurrenEnvProgress, 5);  // as completing level 4 raises it
    Obj(kLevelPanel).SetActive(true);
    EXPECT_EQ(OpenLevels(), 5);
    EXPECT_EQ(Marks(), std::vector<int>{5});
}

// Progress 5 leaves levels 1 to 3 open at first. The list is then cut to two entries, and
// LockLevels must lock those two and leave level 3 alone.
TEST_F(LevelSelectionTest, LockLevelsLocksTheSecondList) {
    OpenPanel(1, 5);
    Panel().levelButtons = {&Obj(Level(1)), &Obj(Level(2))};
    Panel().LockLevels();
    EXPECT_FALSE(Interactable(Level(1)));
    EXPECT_TRUE(Shown(Level(2) + "/Lock"));
    EXPECT_TRUE(Interactable(Level(3)));
}

// The upper image alternates between pictures 0 and 1, the lower between 2 and 3.
TEST_F(LevelSelectionTest, TheCampaignButtonFlipsBetweenItsTwoPictures) {
    OpenMenu();
    GameObject* holder = world().CreateGameObject("Campaign");
    auto* button = world().AddComponent<Button>(*holder);
    // The script is handed the Button and not this Image, yet the picture changes here, on the
    // Image that shares the button's object.
    auto* upper = world().AddComponent<Image>(*holder);
    GameObject* lowerObj = world().CreateGameObject("Lower", holder);
    auto* lower = world().AddComponent<Image>(*lowerObj);
    auto* c = world().AddComponent<BtnCampaignAnimationController>(*holder);
    std::vector<AssetRef<Sprite>> pictures;
    for (int i = 0; i < 4; ++i) pictures.emplace_back(std::make_shared<Sprite>());
    c->images = pictures;
    c->uppperButtonImage = button;
    c->lowerImage = lower;

    // Starts the upper image on its first picture, so the first flip must go to the second. The
    // lower one is left without a picture on purpose.
    upper->sprite = pictures[0];
    c->UpperImages();
    EXPECT_EQ(upper->sprite, pictures[1]);
    c->UpperImages();
    EXPECT_EQ(upper->sprite, pictures[0]);
    c->LowerImages();  // a picture that is neither goes to the first
    EXPECT_EQ(lower->sprite, pictures[2]);
    c->LowerImages();
    EXPECT_EQ(lower->sprite, pictures[3]);
}

}  // namespace
}  // namespace ss
