/*
 * Drives the main menu through the handlers its buttons call and checks what a player would see
 * and what is stored. Preferences are written before the menu opens, because opening is when it
 * reads them; opening it again stands for the next visit. Results are read from preferences,
 * labels, image overrides, recorded service calls and the log. Preferences and the selection
 * record outlive a menu, and several tests rely on that. The encoding of store links is also
 * tested on its own, without a scene.
 */
#include "game/frontend/main_menu_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "game/frontend/menu_fixture.h"
#include "game/frontend/store_links.h"
#include "game/services/ads_manager.h"

namespace ss {
namespace {

constexpr const char* kEnv = "/Canvas/MMScreen/EnvPanel";
using test::kLevelPanel;

// Builds the game once per test; a test may then open the menu several times on the same
// preferences.
class MainMenuTest : public test::MenuFixture {
protected:
    MainMenuTest() { BuildGame(); }

    // Counts the availability questions put to the ads service. The menu asks before showing an
    // ad, so a count of 0 means it was held back earlier, whether or not an ad was ready.
    int InterstitialRequests() {
        int n = 0;
        for (const ServiceCall& c : ads().calls())
            if (c.call() == "IsInterstitialAvailable") ++n;
        return n;
    }
    // The chosen sensitivity has the colour (1, 0.8, 0) and the others are grey, so the colour
    // tells which one is selected.
    Color SensColor(int i) { return Comp<Image>("/Canvas/Settings/Sens" + std::to_string(i)).color; }
};

TEST_F(MainMenuTest, AFreshProfileShowsTheMenuAsANewPlayerSeesIt) {
    // The scene is opened step by step here, so that the time settings can be upset before the
    // first frame runs.
    Open("MainMenu");
    SetMenuAssets();
    world().SetTimeScale(0);  // as a paused level may leave it
    world().SetFixedDeltaTime(0.05);
    Frames(1);

    // The counters start at 1 and not 0, because progress names the newest open level.
    for (const char* env : {"Env1", "Env2", "Env3"})
        EXPECT_EQ(Label(std::string(kEnv) + "/" + env + "/Counter"), "1/10") << env;
    for (const char* env : {"Env2", "Env3"}) {
        EXPECT_FALSE(Interactable(std::string(kEnv) + "/" + env)) << env;
        EXPECT_TRUE(Shown(std::string(kEnv) + "/" + env + "/Locked")) << env;
    }
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/AutoFire").overrideSprite, off);
    // The menu audio turned the sound on for the new player before the menu read it.
    EXPECT_EQ(prefs().GetInt(keys::isSound), 1);
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/Sound").overrideSprite, on);
    EXPECT_EQ(SensColor(1), (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(SensColor(0), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(SensColor(2), (Color{0.5f, 0.5f, 0.5f, 1}));
    // The default is the middle of the three settings, and it is stored as well as shown.
    EXPECT_EQ(prefs().GetInt(keys::sensivity), 1);
    EXPECT_TRUE(Shown("/Canvas/Language"));
    EXPECT_TRUE(Shown("/Canvas/Language/Flag0/Mark"));
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/FlagName"), "English");
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/Cash"), "0");
    EXPECT_TRUE(Shown("/Canvas/MMScreen"));
    EXPECT_FALSE(Shown("/Canvas/InventoryScreen"));

    EXPECT_TRUE(ads().BannerVisible(AdsManager::Instance->bannerView));
    EXPECT_EQ(ProgressionTexts(), std::vector<std::string>{"Main Menu"});
    EXPECT_TRUE(logs().Contains("isAK47  :0"));
    EXPECT_EQ(app().sleepTimeout(), SleepTimeout::NeverSleep);
    // Both values were changed above, to 0 and 0.05, so these checks show that the menu restores
    // them itself.
    EXPECT_EQ(world().time().timeScale, 1);
    EXPECT_DOUBLE_EQ(world().time().fixedDeltaTime, 0.02);
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

// The first environment's progress opens the second and the second's opens the third, each at 10.
// The third opens nothing. The displayed counter is capped, so 61 reads "10/10".
TEST_F(MainMenuTest, TenLevelsOfAnEnvironmentOpenTheNextAndTheCountersStopAtTen) {
    struct Case {
        int pool, turren, forest;
        bool env2Open, env3Open;
        const char *p, *t, *f;
    };
    // The first two rows put 9 and 10 side by side for the second environment, and the second and
    // third rows do the same for the third.
    const Case cases[] = {
        {9, 1, 1, false, false, "9/10", "1/10", "1/10"},
        {10, 9, 4, true, false, "10/10", "9/10", "4/10"},
        {11, 10, 61, true, true, "10/10", "10/10", "10/10"},
        {1, 10, 1, false, true, "1/10", "10/10", "1/10"},  // each environment opens on its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pool << " " << c.turren << " " << c.forest);
        prefs().SetInt(keys::v1_0, 1);  // keep the first-run defaults from writing over the case
        prefs().SetInt(keys::PoolEnvProgress, c.pool);
        prefs().SetInt(keys::TurrenEnvProgress, c.turren);
        prefs().SetInt(keys::ForestEnvProgress, c.forest);
        OpenMenu();
        EXPECT_EQ(Label(std::string(kEnv) + "/Env1/Counter"), c.p);
        EXPECT_EQ(Label(std::string(kEnv) + "/Env2/Counter"), c.t);
        EXPECT_EQ(Label(std::string(kEnv) + "/Env3/Counter"), c.f);
        EXPECT_EQ(Interactable(std::string(kEnv) + "/Env2"), c.env2Open);
        EXPECT_EQ(Shown(std::string(kEnv) + "/Env2/Locked"), !c.env2Open);
        EXPECT_EQ(Interactable(std::string(kEnv) + "/Env3"), c.env3Open);
        EXPECT_EQ(Shown(std::string(kEnv) + "/Env3/Locked"), !c.env3Open);
    }
}

// The environment has to be chosen before the level, because the click combines both: environment
// 2 leads to the scene "2_scifi2", and level 7 is kept in the record and in the preferences for
// that scene to use.
TEST_F(MainMenuTest, ALevelClickRecordsTheChoiceAndLoadsTheEnvironment) {
    OpenMenu();
    Menu().OnEnvSelection(2);
    EXPECT_EQ(Record().selectedEnvID, 2);
    Menu().GetClickLevelID(7);
    EXPECT_EQ(Record().selectedLevelID, 7);
    EXPECT_EQ(prefs().GetInt(keys::ClickedLevel), 7);
    EXPECT_EQ(prefs().GetInt(keys::MMTutorial), 1);
    // The text is compared exactly, including the two spaces before the level number.
    EXPECT_EQ(ProgressionTexts().back(), "Env ID 2 Level ID  7");
    EXPECT_TRUE(Shown("/Canvas/Loading"));
    // The load goes on over several frames behind the loading screen, so the test has to wait
    // before it looks at the new scene.
    WaitForScene("2_scifi2");
    // The record came along; the menu did not.
    EXPECT_EQ(Record().selectedLevelID, 7);
    EXPECT_EQ(MainMenuManager::Instance.Get(), nullptr);
}

// The FirstAd preference is the gate. While it is unset, neither a level click nor a direct
// TriggerAds call may reach the ads service; once it is set, each click asks once.
TEST_F(MainMenuTest, LevelClicksAskForAnInterstitialOnlyOnceALevelWasEntered) {
    OpenMenu();
    Seconds(1.5);  // an interstitial is ready by now: the gate, not availability, holds it back
    Menu().OnEnvSelection(1);
    Menu().GetClickLevelID(1);
    EXPECT_EQ(InterstitialRequests(), 0);
    EXPECT_FALSE(logs().Contains("Ad Triggered"));
    Menu().TriggerAds(0);
    EXPECT_EQ(InterstitialRequests(), 0);
    // Lets the load started by the click finish before the menu is opened again.
    WaitForScene("1_scifi1");

    prefs().SetInt(keys::FirstAd, 1);  // as entering a level writes it
    OpenMenu();
    Menu().OnEnvSelection(1);
    Menu().GetClickLevelID(3);
    Menu().GetClickLevelID(3);  // a second tap while the load runs still asks once more
    EXPECT_EQ(InterstitialRequests(), 2);
    EXPECT_EQ(logs().Count("Ad Triggered"), 2);
    // The count alone would not show where the ad was meant to appear, so the placement of each
    // request is checked too.
    for (const ServiceCall& c : ads().calls()) {
        if (c.call() == "IsInterstitialAvailable") {
            EXPECT_EQ(c.args()["placement"], ad_placements::SelectionScene);
        }
    }
}

// Walks back from the level panel to the quit confirmation, then from the armoury, then with
// nothing open. Each call to BtnOnBack must move exactly one step.
TEST_F(MainMenuTest, BackStepsThroughThePanelsInItsOrder) {
    OpenMenu();
    // Gives one digit per panel in the order of the list, so "100001" means the main panel and the
    // settings button. It uses activeInHierarchy, so a panel below a hidden screen counts as 0.
    auto panels = [&] {
        std::string s;
        for (const char* p :
             {"/Canvas/MMScreen/MMPanel", "/Canvas/MMScreen/EnvPanel", kLevelPanel,
              "/Canvas/InventoryScreen/Armoury", "/Canvas/MMScreen/Exit", "/Canvas/MMScreen/BtnSetting"})
            s += Obj(p).activeInHierarchy() ? "1" : "0";
        return s;
    };
    // Shown or not: main, environments, levels, armoury, quit confirmation, settings button.
    Obj("/Canvas/MMScreen/MMPanel").SetActive(false);
    Obj(kLevelPanel).SetActive(true);
    Obj("/Canvas/MMScreen/BtnSetting").SetActive(false);
    Menu().BtnOnBack();
    EXPECT_EQ(panels(), "010000");  // level -> environments, settings button hidden
    EXPECT_EQ(MMSoundHandler::Instance->source->clip, music[0]);  // the menu music again
    Menu().BtnOnBack();
    EXPECT_EQ(panels(), "100001");  // environments -> main, settings button shown
    Menu().BtnOnBack();
    EXPECT_EQ(panels(), "000011");  // main -> the quit confirmation

    // The main panel was already hidden when the quit confirmation came up, so after this step the
    // armoury is the only panel open.
    Obj("/Canvas/MMScreen/Exit").SetActive(false);
    Obj("/Canvas/InventoryScreen").SetActive(true);
    Obj("/Canvas/MMScreen/BtnSetting").SetActive(false);
    Comp<Image>("/Canvas/BG").overrideSprite = off;  // the armoury's background
    Menu().BtnOnBack();
    EXPECT_EQ(panels(), "100001");  // armoury -> main with the menu's own background
    EXPECT_EQ(Comp<Image>("/Canvas/BG").overrideSprite, bg);

    // Hides the last open panel. The settings button is not a panel to step back from, so it stays
    // as it is.
    Obj("/Canvas/MMScreen/MMPanel").SetActive(false);
    Menu().BtnOnBack();  // nothing open: nothing changes
    EXPECT_EQ(panels(), "000001");
}

TEST_F(MainMenuTest, TheNewWeaponPromptOpensTheArmouryOnce) {
    // The first opening creates the record that the next line writes to; the record then survives
    // into the second opening.
    OpenMenu();
    Record().isWeaponSelectionOnMM = true;  // as the level sets it before the menu is created
    OpenMenu();
    EXPECT_FALSE(Shown("/Canvas/MMScreen"));
    EXPECT_TRUE(Shown("/Canvas/InventoryScreen"));
    EXPECT_FALSE(Record().isWeaponSelectionOnMM);
    // The flag was cleared when the armoury opened, so this visit must show the ordinary menu.
    OpenMenu();
    EXPECT_TRUE(Shown("/Canvas/MMScreen"));
    EXPECT_FALSE(Shown("/Canvas/InventoryScreen"));
}

// Muting has to reach sources on hidden screens and has to last into the next visit, where the
// default of sound on must not come back.
TEST_F(MainMenuTest, SoundOffMutesEverySourceAndTheNextVisitStartsMuted) {
    OpenMenu();
    // Looks the sources up on each call, because the menu is opened again halfway and earlier
    // pointers would belong to the previous one.
    auto sources = [&] {
        return std::vector<AudioSource*>{&Comp<AudioSource>("/Audio"),
                                         &Comp<AudioSource>("/Canvas/InventoryScreen/PanelSound")};
    };
    // This key records that the default has been written once. It is what keeps the second visit
    // from switching the sound on again.
    EXPECT_EQ(prefs().GetInt(keys::SoundInitialize), 1);
    for (AudioSource* s : sources()) EXPECT_FALSE(s->mute);

    Menu().BtnOnSoundClick();
    EXPECT_EQ(prefs().GetInt(keys::isSound), 0);
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/Sound").overrideSprite, off);
    // The armoury's source too, though its screen is hidden: it must not sound when shown.
    for (AudioSource* s : sources()) EXPECT_TRUE(s->mute) << s->path();

    OpenMenu();
    EXPECT_EQ(prefs().GetInt(keys::isSound), 0);  // the first-visit default is not written again
    for (AudioSource* s : sources()) EXPECT_TRUE(s->mute) << s->path();
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/Sound").overrideSprite, off);

    Menu().BtnOnSoundClick();
    EXPECT_EQ(prefs().GetInt(keys::isSound), 1);
    for (AudioSource* s : sources()) EXPECT_FALSE(s->mute) << s->path();
}

// Each handler has to change both the stored value and the picture. The second half checks the
// other direction, from stored value to picture on opening.
TEST_F(MainMenuTest, AutoFireAndSensitivityAreStoredAndShown) {
    OpenMenu();
    Menu().BtnOnAutoFireClick();
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 1);
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/AutoFire").overrideSprite, on);
    Menu().BtnOnAutoFireClick();
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 0);
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/AutoFire").overrideSprite, off);

    Menu().SensivityController(2);
    EXPECT_EQ(prefs().GetInt(keys::sensivity), 2);
    EXPECT_EQ(SensColor(2), (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(SensColor(1), (Color{0.5f, 0.5f, 0.5f, 1}));

    // Written straight to the preferences, so the picture after the next opening can come only
    // from reading them.
    prefs().SetInt(keys::isAutoFire, 1);
    OpenMenu();
    EXPECT_EQ(Comp<Image>("/Canvas/Settings/AutoFire").overrideSprite, on);
    EXPECT_EQ(SensColor(2), (Color{1, 0.8f, 0, 1}));
}

// Choosing and confirming are stored separately: a flag click saves the language at once, while
// the chooser keeps coming back until OK sets LanguageSelectionT.
TEST_F(MainMenuTest, TheLanguageChooserMarksAFlagAndConfirmingClosesItForGood) {
    OpenMenu();
    Menu().BtnOnLanguageFlagClick(1);
    EXPECT_EQ(prefs().GetInt(keys::languageID), 1);
    EXPECT_EQ(Menu().selectedFlagID, 1);
    // The chosen flag is enlarged to 1.5 and marked. The other two must be back at their normal
    // scale without a mark, including flag 0, which was marked by default.
    for (int i = 0; i < 3; ++i) {
        std::string flag = "/Canvas/Language/Flag" + std::to_string(i);
        EXPECT_FLOAT_EQ(Obj(flag).transform().localScale().x, i == 1 ? 1.5f : 1.075269f) << i;
        EXPECT_EQ(Shown(flag + "/Mark"), i == 1) << i;
    }
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/FlagName"), "Deutsch");
    EXPECT_EQ(Comp<Image>("/Canvas/MMScreen/MMPanel/Flag").overrideSprite, flags[1]);
    EXPECT_EQ(prefs().GetInt(keys::LanguageSelectionT), 0);  // not confirmed yet

    Menu().BtnOnFlagSelectedOK();
    EXPECT_EQ(prefs().GetInt(keys::LanguageSelectionT), 1);
    OpenMenu();
    EXPECT_FALSE(Shown("/Canvas/Language"));
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/FlagName"), "Deutsch");
    // The mark counts as shown although the chooser above it is hidden, so Shown looks at the
    // object's own state and not at its parents.
    EXPECT_TRUE(Shown("/Canvas/Language/Flag1/Mark"));
}

TEST_F(MainMenuTest, AStoredLanguageWithoutAFlagIsReportedAndTheMenuGoesOn) {
    // There are three flags, 0 to 2, so 5 has no entry. The menu must log this, leave the stored
    // value alone and still fill in the rest, such as the cash label.
    prefs().SetInt(keys::languageID, 5);
    OpenMenu();
    EXPECT_TRUE(logs().Contains("btnFlags[5] is outside its"));
    EXPECT_EQ(prefs().GetInt(keys::languageID), 5);  // nothing is written over it
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/Cash"), "0");
    // A valid choice afterwards works as usual, so the bad stored value does no lasting harm.
    Menu().BtnOnLanguageFlagClick(2);
    EXPECT_EQ(Label("/Canvas/MMScreen/MMPanel/FlagName"), "Francais");
}

// The space in the first identifier becomes %20, the %20 already in the second stays as it is, and
// the "&" between parameters is kept.
TEST_F(MainMenuTest, StoreLinksComeFromTheSettingsWithTheirIdentifiersEncoded) {
    // The settings file is written before the menu opens, so the links are in place when the
    // buttons are pressed.
    WriteSettings(R"({"rateUsLink": "https://play.google.com/store/apps/details?id=com.example strike&hl=en",
                      "moreGamesLink": "https://play.google.com/store/apps/dev?id=Sector%20Games"})");
    OpenMenu();
    Menu().BtnRateUs();
    Menu().BtnMoreGame();
    EXPECT_EQ(
        app().openedUrls(),
        (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example%20strike&hl=en",
                                  "https://play.google.com/store/apps/dev?id=Sector%20Games"}));
}

// Covers two different reasons for opening nothing: a link whose scheme is not a web one, and a
// key absent from the settings, which is also named in the log.
TEST_F(MainMenuTest, AStoreLinkThatIsMissingOrNotAWebLinkOpensNothing) {
    WriteSettings(R"({"rateUsLink": "file:///etc/passwd?id=x"})");
    OpenMenu();
    Menu().BtnRateUs();
    Menu().BtnMoreGame();
    EXPECT_TRUE(app().openedUrls().empty());
    EXPECT_TRUE(logs().Contains("moreGamesLink"));
}

TEST(StoreLinksTest, OnlyTheQueryIsEncodedAndNeverTwice) {
    // A valid escape such as %2F is kept, but in "a%zz" the letters are not hex digits, so the
    // percent sign itself becomes %25. The separators "=" and "&" stay, and encoding stops at "#",
    // so the fragment is left as written.
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/store/apps/details?id=com.example.game",
         "https://h/store/apps/details?id=com.example.game"},
        {"https://h/p?id=a b&x=1", "https://h/p?id=a%20b&x=1"},
        {"https://h/p?id=a%2Fb", "https://h/p?id=a%2Fb"},
        {"https://h/p?id=a%zz", "https://h/p?id=a%25zz"},
        {"https://h/p?id=\"><script>#top", "https://h/p?id=%22%3E%3Cscript%3E#top"},
        {"https://h/a b/p", "https://h/a b/p"},  // no query: the platform judges the link
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(store_links::EncodeQuery(in), out) << in;
}

// The request is recorded by the test's application object, so it can be checked without the
// process ending.
TEST_F(MainMenuTest, QuitEndsTheApp) {
    OpenMenu();
    Menu().OnGameQuit();
    EXPECT_TRUE(app().quitRequested());
}

}  // namespace
}  // namespace ss
