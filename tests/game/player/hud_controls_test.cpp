/*
 * Drives the level manager and the HUD as a player's presses would and checks the results in the
 * profile, the input requests, the pictures and the audio backend. Most tests load a level, run
 * one frame so that the start-up work is done, call a method on the manager and read the state
 * back. Settings under test go into the profile before the load, because the level applies them
 * when it starts. Timed effects are checked a little before and a little after their moment, in
 * game time.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/ai/ai_animation_switch.h"
#include "framework/fps/pain_hud.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/touch_look.h"
#include "framework/fps/weapon.h"
#include "framework/services/ads_service.h"
#include "game/player/btn_auto_fire_hander.h"
#include "game/profile/user_stats_holder.h"
#include "tests/game/player/player_fixture.h"

namespace ss {
namespace {

using test::LevelOptions;

class HudControlsTest : public test::PlayerFixture {
protected:
    bool FireShown() { return Obj("/Hud/BtnFire").activeSelf(); }
    Vector2 Look() { return Comp<TouchLook>("/Player").rotationSensitivity; }
};

TEST_F(HudControlsTest, AFreshProfileStartsInTapFireWithTheFireButtonAndMediumSensitivity) {
    LoadLevel();
    Frames(1);
    EXPECT_FALSE(Manager().isAutoFiring);
    EXPECT_TRUE(FireShown());
    EXPECT_EQ(SpriteOf("/Hud/BtnAutoFire"), "off");
    EXPECT_TRUE(logs().Contains("TAP FIRE MODE"));
    // These are the middle values of the three choices; the sensitivity test below gets 0.15 and
    // 0.1 for choice 0, and 0.4 and 0.3 for choice 2.
    EXPECT_FLOAT_EQ(Look().x, 0.3f);
    EXPECT_FLOAT_EQ(Look().y, 0.2f);
    EXPECT_EQ(prefs().GetInt(keys::FirstAd), 1);
    // The menu switched the sound on: the pause panel's toggle shows it.
    EXPECT_TRUE(Comp<Toggle>("/Hud/SoundToggle").isOn());
    EXPECT_TRUE(Comp<Image>("/Hud/SoundToggle/CheckMark").enabled());
    EXPECT_EQ(Input().levelManager.Get(), &Manager()) << "the input found the level manager";
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(HudControlsTest, AStoredValueOtherThanZeroOrOneLeavesTheSceneAsBuiltUntilTheNextPress) {
    prefs().SetInt(keys::isAutoFire, 7);
    LoadLevel();
    Frames(1);
    // "FIRE MODE" is also part of "TAP FIRE MODE", so its absence shows that tap-fire was not
    // applied either. The empty picture name below says the same for the button, which got no
    // sprite.
    EXPECT_FALSE(logs().Contains("FIRE MODE"));
    EXPECT_EQ(SpriteOf("/Hud/BtnAutoFire"), "");
    EXPECT_TRUE(FireShown());
    Manager().BtnOnAutoFireClick();
    // The press does not count up from 7: the stored value becomes 0, which brings the profile
    // back to a known mode.
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 0);
    EXPECT_EQ(SpriteOf("/Hud/BtnAutoFire"), "off");
}

TEST_F(HudControlsTest, TwoPressesOfTheAutoFireButtonReturnToTheStartAndEachStopsAFiringWeapon) {
    LoadLevel();
    Frames(1);
    // Set by hand as if the weapon were firing. The mode switch has to clear it, or a shot begun
    // in one mode would go on in the other with no finger to end it.
    Input().fire = true;
    Manager().BtnOnAutoFireClick();
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 1);
    EXPECT_TRUE(Manager().isAutoFiring);
    EXPECT_FALSE(FireShown());
    EXPECT_EQ(SpriteOf("/Hud/BtnAutoFire"), "on");
    EXPECT_FALSE(Input().fire);

    Input().fire = true;
    Manager().BtnOnAutoFireClick();
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 0);
    EXPECT_FALSE(Manager().isAutoFiring);
    EXPECT_TRUE(FireShown());
    EXPECT_EQ(SpriteOf("/Hud/BtnAutoFire"), "off");
    EXPECT_FALSE(Input().fire);
}

// This button keeps its own pair of pictures, goff and gon, apart from the off and on of the first
// button. A press changes the setting and the manager's mode together, but the picture is not
// refreshed by changes made elsewhere while the button is hidden.
TEST_F(HudControlsTest, TheSecondAutoFireButtonAppliesTheModeAndShowsTheStoredSettingWhenShown) {
    LoadLevel();
    Frames(1);
    EXPECT_EQ(SpriteOf("/Hud/BtnGAutoFire"), "goff");
    auto& button = Comp<BtnAutoFireHander>("/Hud/BtnGAutoFire");
    button.BtnOnGAutoFireClick();
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 1);
    EXPECT_TRUE(Manager().isAutoFiring);
    EXPECT_EQ(SpriteOf("/Hud/BtnGAutoFire"), "gon");

    // Changed elsewhere while hidden: the picture follows when the button is shown again.
    Obj("/Hud/BtnGAutoFire").SetActive(false);
    Manager().BtnOnAutoFireClick();
    EXPECT_EQ(SpriteOf("/Hud/BtnGAutoFire"), "gon");
    Obj("/Hud/BtnGAutoFire").SetActive(true);
    EXPECT_EQ(SpriteOf("/Hud/BtnGAutoFire"), "goff");
}

TEST_F(HudControlsTest, AutoFireFiresOnlyWhileTheCrosshairIsOnAnEnemyWithinTheHeldWeaponsReach) {
    prefs().SetInt(keys::isAutoFire, 1);
    LevelOptions o;
    // The box is centred at the height of the camera, which is the player's 1 plus the camera's
    // 0.7, so the crosshair rests on it when the enemy stands ahead.
    o.extraRoots = R"(, {"name": "Enemy", "layer": 25, "transform": {"position": [0, 1.7, 4]},
                         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
    LoadLevel(o);
    Seconds(0.5);
    ASSERT_TRUE(Manager().isAutoFiring);

    struct Case {
        const char* weapon;
        float enemyZ;
        bool fires;
    };
    // The pistol reaches 4 units; the knife misses at 3 and reaches at 1. The grenade does not
    // fire by itself even at 1, and at -20 the enemy is behind the player, so the crosshair is not
    // on it.
    for (Case c : {Case{"2Pistol", 4, true}, Case{"1Knife", 3, false}, Case{"1Knife", 1, true},
                   Case{"5GrenadeThrow", 1, false}, Case{"2Pistol", -20, false}}) {
        Obj("/Enemy").transform().SetPosition({0, 1.7f, c.enemyZ});
        Handler().SelectWeapon(c.weapon);
        // The drawing time of the newly selected weapon passes before the shots are counted. Only
        // what is fired in the 0.3 s after that decides the case, so shots of earlier cases do not
        // matter.
        Seconds(0.5);
        int before = Handler().FindWeapon(c.weapon)->shotsFired();
        Seconds(0.3);
        EXPECT_EQ(Input().fire, c.fires) << c.weapon << " at " << c.enemyZ;
        // The input request alone would not prove a shot, so the weapon's own counter is compared
        // as well.
        EXPECT_EQ(Handler().FindWeapon(c.weapon)->shotsFired() > before, c.fires)
            << c.weapon << " at " << c.enemyZ;
    }

    // In tap-fire the crosshair never fires by itself.
    Obj("/Enemy").transform().SetPosition({0, 1.7f, 4});
    Handler().SelectWeapon("2Pistol");
    Manager().SwitchToTapFire();
    Seconds(0.5);
    EXPECT_FALSE(Input().fire);
    EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 1) << "forcing a mode leaves the setting alone";
}

TEST_F(HudControlsTest, AimCrouchAndReloadSetTheInputsRequests) {
    LoadLevel();
    Frames(1);
    Manager().ISZoom();
    // The request needs a frame to travel from the input to the player's event handler. Clearing
    // it with OutFocus is visible on the input at once.
    Frames(1);
    EXPECT_TRUE(Input().aim);
    EXPECT_TRUE(Comp<PlayerEventHandler>("/Player").isAiming());
    Manager().OutFocus();
    EXPECT_FALSE(Manager().isZoom);
    EXPECT_FALSE(Input().aim);
    EXPECT_TRUE(logs().Contains("Focus is Not"));

    Manager().IsCrouchPlayer();
    EXPECT_TRUE(Input().crouch);
    // Crouch is a toggle, so the same call that set the request takes it back. Aim instead has
    // separate calls for on and off.
    Manager().IsCrouchPlayer();
    EXPECT_FALSE(Input().crouch);
    EXPECT_EQ(logs().Count("CLICK"), 2);

    Manager().IsWeaponReload();
    EXPECT_TRUE(Input().reload);
}

TEST_F(HudControlsTest, TwoHeadshotsWithinTheLogosTimeShowItAndPlayTheSoundOnce) {
    LoadLevel();
    Frames(1);
    // The backend's counter is compared with this mark, so sounds started while the level loaded
    // do not disturb the result.
    const int starts = Backend().starts();
    Manager().Headshot();
    EXPECT_TRUE(Obj("/Hud/Headshot").activeSelf());
    EXPECT_EQ(LastClip(), "headshot");
    EXPECT_FLOAT_EQ(LastVoice()->volume, 0.6f);
    Seconds(0.5);
    Manager().Headshot();
    EXPECT_EQ(Backend().starts(), starts + 1);

    // 0.5 + 0.3 s less two frames is measured from the first headshot. Had the second one
    // restarted the time, the logo would stay until 1.3 s and the check after the next three
    // frames would fail.
    Seconds(0.3 - 2 * dt);  // just short of 0.8 s of game time after the first
    EXPECT_TRUE(Obj("/Hud/Headshot").activeSelf());
    Frames(3);
    EXPECT_FALSE(Obj("/Hud/Headshot").activeSelf());
    Manager().Headshot();
    // With the logo gone the next headshot counts again: two sounds in all for three calls.
    EXPECT_EQ(Backend().starts(), starts + 2);
}

TEST_F(HudControlsTest, APlayersShotAtAHeadShowsTheLogoThroughTheShotHook) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Head", "tag": "Head", "transform": {"position": [0, 1.7, 6]},
                         "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}]})";
    LoadLevel(o);
    Seconds(0.5);
    // The shot is requested through the input and Headshot is not called here, so the logo proves
    // the whole way from the weapon's hit on the tagged box to the manager.
    Input().fire = true;
    Frames(2);
    EXPECT_TRUE(Obj("/Hud/Headshot").activeSelf());
}

TEST_F(HudControlsTest, PauseAndResumeToggleBetweenOneAndZeroAndResumeFromAnyOtherScale) {
    LoadLevel();
    Frames(1);
    struct Case {
        double before;
        double after;
    };
    // A scale of 1 pauses. From 0 or 0.5 the call goes to 1, so a slow-motion scale is not kept
    // and a press during it does not pause.
    for (Case c : {Case{1, 0}, Case{0, 1}, Case{0.5, 1}}) {
        world().SetTimeScale(c.before);
        Manager().RevertTime();
        EXPECT_EQ(world().time().timeScale, c.after) << c.before;
    }
}

TEST_F(HudControlsTest, TheLevelStartBringsBackTimeAfterAPausedScene) {
    LoadLevel();
    // Time is stopped between the load and the first frame, as a paused scene would leave it. The
    // level's start in that frame has to set it back, or nothing that waits for game time would go
    // on.
    world().SetTimeScale(0);
    Frames(1);
    EXPECT_EQ(world().time().timeScale, 1);
}

TEST_F(HudControlsTest, SensitivityButtonsMarkTheChoiceStoreItAndSetTheLook) {
    LoadLevel();
    Frames(1);
    // The same two colours as in the manager's color list in the fixture's scene: entry 0 for the
    // unmarked buttons, entry 1 for the chosen one.
    const Color unselected{0.5f, 0.5f, 0.5f, 1}, selected{1, 1, 0, 1};
    Manager().OnSensivityClick(2);
    EXPECT_EQ(prefs().GetInt(keys::sensivity), 2);
    EXPECT_FLOAT_EQ(Look().x, 0.4f);
    EXPECT_FLOAT_EQ(Look().y, 0.3f);
    EXPECT_EQ(Comp<Image>("/Hud/Sens2").color, selected);
    EXPECT_EQ(Comp<Image>("/Hud/Sens0").color, unselected);

    Manager().OnSensivityClick(0);
    EXPECT_FLOAT_EQ(Look().x, 0.15f);
    EXPECT_FLOAT_EQ(Look().y, 0.1f);

    // Out of range: stored, no button marked, the look unchanged.
    Manager().OnSensivityClick(5);
    EXPECT_EQ(prefs().GetInt(keys::sensivity), 5);
    // Sens0 loses its mark too, although its look values are the ones still in force.
    for (const char* b : {"/Hud/Sens0", "/Hud/Sens1", "/Hud/Sens2"})
        EXPECT_EQ(Comp<Image>(b).color, unselected) << b;
    EXPECT_FLOAT_EQ(Look().x, 0.15f);
}

TEST_F(HudControlsTest, TheSoundToggleStoresTheSettingAndMutesTheSourcesPresent) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Later", "active": false, "components": [{"type": "AudioSource"}]})";
    LoadLevel(o);
    Frames(1);
    // SetIsOn raises the toggle's onValueChanged, which the fixture's scene connects to
    // OnSoundToggle on the level manager. The test therefore covers the wiring as well as the
    // method.
    Comp<Toggle>("/Hud/SoundToggle").SetIsOn(false);
    EXPECT_EQ(prefs().GetInt(keys::isSound), 0);
    EXPECT_TRUE(Comp<AudioSource>("/SoundManager").mute);
    EXPECT_TRUE(Comp<AudioSource>("/LevelManager").mute);
    EXPECT_FALSE(Obj("/Later").GetComponent<AudioSource>()->mute) << "not present when the toggle was used";
    Comp<Toggle>("/Hud/SoundToggle").SetIsOn(true);
    EXPECT_EQ(prefs().GetInt(keys::isSound), 1);
    EXPECT_FALSE(Comp<AudioSource>("/SoundManager").mute);
}

TEST_F(HudControlsTest, ALevelEnteredWithSoundOffShowsTheToggleOffAndStartsMuted) {
    // The fixture's profile has the sound switched on, so this has to be overwritten before the
    // level is loaded.
    prefs().SetInt(keys::isSound, 0);
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Ambient", "components": [{"type": "AudioSource", "playOnAwake": false}]})";
    LoadLevel(o);
    Frames(1);
    EXPECT_FALSE(Comp<Toggle>("/Hud/SoundToggle").isOn());
    EXPECT_FALSE(Comp<Image>("/Hud/SoundToggle/CheckMark").enabled());
    EXPECT_TRUE(Comp<AudioSource>("/LevelManager").mute);
    EXPECT_TRUE(Comp<AudioSource>("/Ambient").mute) << "a root after the sound manager counts too";
}

class TutorialTest : public test::PlayerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialTest, OnlyLevelOneShowsTheTutorialOverlay) {
    LevelOptions o;
    o.level = GetParam();
    LoadLevel(o);
    Frames(1);
    EXPECT_EQ(Obj("/Hud/Tutorial").activeSelf(), GetParam() == 1);
}

// Level 1 is the case with the overlay; 2 is its direct neighbour and 60 a level far away.
INSTANTIATE_TEST_SUITE_P(Levels, TutorialTest, ::testing::Values(1, 2, 60));

TEST_F(HudControlsTest, StartEnemyAnimEnablesTheEnemiesAnimationTwoSecondsOfGameTimeLater) {
    LevelOptions o;
    // Two enemies are needed to show that the calls do not stop at the first switch they find.
    o.extraRoots = R"(, {"name": "Goon", "components": [{"type": "AiAnimationSwitch"}]},
                       {"name": "Goon2", "components": [{"type": "AiAnimationSwitch"}]})";
    LoadLevel(o);
    Frames(1);
    Manager().StopEnemyAnimationScript(false);
    EXPECT_FALSE(Comp<AiAnimationSwitch>("/Goon").enabled());
    EXPECT_FALSE(Comp<AiAnimationSwitch>("/Goon2").enabled());

    Manager().StartEnemyAnim();
    Seconds(1);
    world().SetTimeScale(0);
    Seconds(5);  // paused: the call waits
    EXPECT_FALSE(Comp<AiAnimationSwitch>("/Goon").enabled());
    world().SetTimeScale(1);
    // 1 s before the pause and 1 s less two frames after it make almost 2 s of game time. The 5 s
    // in between ran at scale 0 and do not count, so the enemies are still switched off here.
    Seconds(1 - 2 * dt);
    EXPECT_FALSE(Comp<AiAnimationSwitch>("/Goon").enabled());
    Frames(3);
    EXPECT_TRUE(Comp<AiAnimationSwitch>("/Goon").enabled());
    EXPECT_TRUE(Comp<AiAnimationSwitch>("/Goon2").enabled());
}

TEST_F(HudControlsTest, EndOfMissionCallsSilenceTheLevelAndSwitchThePainOverlay) {
    LoadLevel();
    Frames(1);
    auto& music = Comp<AudioSource>("/SoundManager");
    music.clip = world().assets().Load<AudioClip>("audio/music0.wav");
    music.Play();
    // The silence checked below would mean nothing if the music had not been playing first.
    ASSERT_TRUE(music.isPlaying());
    Manager().StopAllAudioSource();
    EXPECT_FALSE(music.isPlaying());

    Manager().SetGUIStatus(false);
    EXPECT_FALSE(Comp<PainHud>("/Player").overlayEnabled());
    Manager().SetGUIStatus(true);
    EXPECT_TRUE(Comp<PainHud>("/Player").overlayEnabled());
}

TEST_F(HudControlsTest, OneShotSoundsPlayTheirClipsOnTheSharedSource) {
    LoadLevel();
    Frames(1);
    Manager().TriggerFireSound();
    // The scene gives two fire clips and either may be chosen, so both names are accepted.
    EXPECT_TRUE(LastClip() == "shot1" || LastClip() == "shot2") << LastClip();
    EXPECT_FLOAT_EQ(LastVoice()->volume, 0.2f);
    Manager().PlayExplosionSoundEffect();
    EXPECT_EQ(LastClip(), "explosion");
    Manager().PlyOnClickSound();
    EXPECT_EQ(LastClip(), "click");
}

TEST_F(HudControlsTest, TriggerAdsAsksTheAdWrapperForTheInterstitialOfItsPlacement) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Ads", "components": [{"type": "AdsManager"}]})";
    LoadLevel(o);
    Frames(1);
    auto& ads = *world().GetService<AdsService>();
    // Loading the level may already have made calls to the wrapper. The mark makes the test read
    // the first call that TriggerAds causes, and the assertion after it keeps the index inside the
    // list.
    size_t mark = ads.calls().size();
    Manager().TriggerAds(2);
    ASSERT_GT(ads.calls().size(), mark);
    EXPECT_EQ(ads.calls()[mark].call(), "IsInterstitialAvailable");
    EXPECT_EQ(ads.calls()[mark].args()["placement"], "OnPause");
}

TEST_F(HudControlsTest, NextLevelReloadsTheEnvironmentSceneWithTheRecordAtTheNextLevel) {
    LevelOptions o;
    o.level = 3;
    // Scenes loaded by name come from the content folder, so both files and the build list are
    // written before LoadBuildSettings reads the list.
    content.Write("scenes/1_scifi1.json", test::LevelScene(o));
    content.Write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
    content.Write("build.json", R"({"scenes": ["MainMenu", "1_scifi1"]})");
    world().sceneManager().LoadBuildSettings();
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("1_scifi1"));
    Frames(1);
    // The reloaded scene has the same name, so only a change of manager shows that it was loaded
    // again. After the reload this pointer is used for comparison and must not be dereferenced.
    LevelManagerScript* first = &Manager();

    Manager().BtnNextLevel();
    EXPECT_TRUE(Obj("/Hud/Loading").activeSelf());
    // The change of scene takes some frames. The loop gives it up to 20 and leaves early, so a
    // load that does not happen ends in a failed assertion and not in an endless wait.
    for (int i = 0; i < 20 && LevelManagerScript::instance.Get() == first; ++i) Frames(1);
    ASSERT_NE(LevelManagerScript::instance.Get(), first) << "the scene was loaded again";
    EXPECT_EQ(world().sceneManager().activeSceneName(), "1_scifi1");
    // The scene file still says level 3. Reading 4 shows that the advanced record survived the
    // reload and was not replaced by the one in the file.
    EXPECT_EQ(UserStatsHolder::Instance->selectedLevelID, 4);

    Manager().BtnOnNewWeaponOK();
    EXPECT_TRUE(UserStatsHolder::Instance->isWeaponSelectionOnMM);
    for (int i = 0; i < 20 && world().sceneManager().activeSceneName() != "MainMenu"; ++i) Frames(1);
    EXPECT_EQ(world().sceneManager().activeSceneName(), "MainMenu");
    // The flag has to outlive the scene change. The menu written above holds a single object
    // without components, so nothing in it uses the flag up.
    EXPECT_TRUE(UserStatsHolder::Instance->isWeaponSelectionOnMM);
}

}  // namespace
}  // namespace ss
