/*
 * Plays a level and checks how the held weapon, the HUD buttons, the icon and the fire mode follow
 * each way of changing weapons. A test stores preferences, calls LoadLevel, runs one frame so that
 * the opening switch begins, then presses a switcher button or calls the handler. The weapon panel
 * and the pick-up pass their request on half a second later. HeldAfterSwitch runs the clock until
 * the change has settled. Preferences meant for the level start have to be stored before the load.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/weapon_bar_icons.h"
#include "game/objectives/episode_one_manager_script.h"
#include "game/player/cross_hair_handler.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "game/player/to_get_active_weapon_status.h"
#include "tests/game/player/player_fixture.h"

namespace ss {
namespace {

using test::LevelOptions;

// The opening episode's controller as far as the weapon-switch rule uses it.
class WeaponSwitchingTest : public test::PlayerFixture {
protected:
    SwtichingWeaponsScript& Switcher() { return Comp<SwtichingWeaponsScript>("/Switcher"); }
    // The weapon in hand once every pending change and draw is over.
    std::string HeldAfterSwitch() {
        // Covers the slowest path here: the half second that the panel and the pick-up wait, with
        // 0.3 seconds left for the switch itself.
        Seconds(0.8);
        return Handler().currentWeaponName();
    }
    bool AimShown() { return Obj("/Hud/BtnAim").activeSelf(); }
    bool AutoFireShown() { return Obj("/Hud/BtnAutoFire").activeSelf(); }
};

TEST_F(WeaponSwitchingTest, AFreshProfileStartsHoldingTheEquippedWeaponWithTheAimButton) {
    LoadLevel();
    EXPECT_TRUE(Obj("/Env").activeSelf());
    EXPECT_EQ(world().time().fixedDeltaTime, 0.02);
    EXPECT_EQ(Switcher().equipWeapon1_Name, "2Pistol");
    EXPECT_EQ(Switcher().equipWeapon2_Name, "3Shotgun");
    // The slot names are there after the load, the opening switch after one frame. The stepping
    // position is not the digit in a weapon's name: 2 is "2Pistol", but 3 is "4AssaultRifle" and 4
    // is "8AssaultSniper".
    Frames(1);
    EXPECT_EQ(Switcher().wID, 2);
    EXPECT_EQ(Handler().switchingTo(), "2Pistol");
    EXPECT_EQ(HeldAfterSwitch(), "2Pistol");
    EXPECT_TRUE(AimShown());
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon2");
    EXPECT_EQ(ToGetActiveWeaponStatus::instance->activeWeaponName, "2Pistol");
    EXPECT_EQ(ToGetActiveWeaponStatus::instance->currentWeapon, "2Pistol");
}

// With auto fire stored as 1, a start with EW 4 gives the sniper: the fire button appears,
// isAutoFiring is false and modeRuntimeChange is 1, yet the stored setting still reads 1. With EW
// 3 the rifle keeps auto fire and modeRuntimeChange is 0. Aim is a separate rule, off here for the
// gatling gun alone.
TEST_F(WeaponSwitchingTest, TheLevelStartForcesTapFireForTheSniperAndTheLauncherWithoutTouchingTheSetting) {
    struct Case {
        int ew;
        const char* weapon;
        bool forced;
        bool aim;
    };
    for (Case c : {Case{4, "8AssaultSniper", true, true}, Case{5, "11GrenadeLauncherGun123", true, true},
                   Case{7, "7GatlingGun", false, false}, Case{3, "4AssaultRifle", false, true}}) {
        prefs().SetInt(keys::isAutoFire, 1);
        prefs().SetInt(keys::EW, c.ew);
        // Without this the launcher round's message would still be found in the gatling round,
        // where it must be absent.
        logs().Clear();
        LoadLevel();
        Frames(1);
        EXPECT_EQ(Obj("/Hud/BtnFire").activeSelf(), c.forced) << c.weapon;
        EXPECT_EQ(Manager().isAutoFiring, !c.forced) << c.weapon;
        EXPECT_EQ(Switcher().modeRuntimeChange, c.forced ? 1 : 0) << c.weapon;
        EXPECT_EQ(logs().Contains("Mode is change Runtime"), c.forced) << c.weapon;
        EXPECT_EQ(AimShown(), c.aim) << c.weapon;
        EXPECT_EQ(prefs().GetInt(keys::isAutoFire), 1) << c.weapon;
        EXPECT_EQ(HeldAfterSwitch(), c.weapon);
    }
}

// The scene already says 1, as after a forced change. With auto fire stored, the first frame
// restores it and moves modeRuntimeChange to 2, which tells "turned back" apart from 0, "no
// change".
TEST_F(WeaponSwitchingTest, ARuntimeChangeMarkedInTheSceneIsTurnedBackToAutoFire) {
    prefs().SetInt(keys::isAutoFire, 1);
    std::string scene = test::LevelScene({});
    // 13 is the length of the replaced text with its quotes, colon and space: 5 + 1 + 1 + 6. It
    // has to match the spacing that LevelScene writes.
    scene.replace(scene.find(R"("env": "/Env")"), 13, R"("env": "/Env", "modeRuntimeChange": 1)");
    LoadScene(scene);
    Frames(1);
    EXPECT_TRUE(logs().Contains("Mode is change Runtime Back to Its Orignal"));
    EXPECT_TRUE(Manager().isAutoFiring);
    EXPECT_EQ(Switcher().modeRuntimeChange, 2);
}

TEST_F(WeaponSwitchingTest, SlotButtonsApplyTheirRulesAndSelectTheCachedSlotNames) {
    prefs().SetString(keys::weaponOne, "2Pistol");
    prefs().SetString(keys::weaponTwo, "7GatlingGun");
    LoadLevel();
    Frames(1);
    Manager().ISZoom();
    Switcher().BtnOnWeapon2EquipClick();
    EXPECT_FALSE(Manager().isZoom);
    EXPECT_FALSE(AimShown());
    EXPECT_TRUE(AutoFireShown());
    EXPECT_EQ(HeldAfterSwitch(), "7GatlingGun");

    Switcher().BtnOnWeapon1EquipClick();
    EXPECT_TRUE(AimShown());
    EXPECT_TRUE(AutoFireShown());
    EXPECT_EQ(HeldAfterSwitch(), "2Pistol");
    EXPECT_EQ(Switcher().wID, 2) << "slots leave the stepping position";
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon2");
}

// Calls the rule directly, without a switch. The sniper keeps aim, loses the auto-fire button and
// drops to tap fire. The launcher loses both buttons but leaves isAutoFiring alone, unlike at the
// level start, where it forces tap fire.
TEST_F(WeaponSwitchingTest, TheSlotRuleHidesButtonsAndForcesTapFireByName) {
    struct Case {
        const char* name;
        bool aim;
        bool autoFire;
        bool tapForced;
    };
    for (Case c :
         {Case{"8AssaultSniper", true, false, true}, Case{"11GrenadeLauncherGun123", false, false, false},
          Case{"7GatlingGun", false, true, false}, Case{"", true, true, false}}) {
        prefs().SetInt(keys::isAutoFire, 1);
        LoadLevel();
        Frames(1);
        ASSERT_TRUE(Manager().isAutoFiring);
        prefs().SetString(keys::weaponTwo, c.name);  // read afresh by the rule
        Switcher().BtnTwoDisabler();
        EXPECT_EQ(AimShown(), c.aim) << c.name;
        EXPECT_EQ(AutoFireShown(), c.autoFire) << c.name;
        EXPECT_EQ(Manager().isAutoFiring, !c.tapForced) << c.name;
    }
}

// Walks the positions 0 to 7 from a start at 3. Going up, 4 takes the sniper, then 5 to 7 pass
// without a switch. Going down, 7 leads straight back to 4, then one at a time to 0.
TEST_F(WeaponSwitchingTest, NextAndPreviousStepOverUnownedWeaponsAndStopAtTheBoundaries) {
    prefs().SetInt(keys::EW, 3);
    prefs().SetInt(keys::isMp5, 1);
    prefs().SetInt(keys::isAK47, 1);
    prefs().SetInt(keys::isAdShotGun, 2);  // only exactly 1 counts in a level
    LoadLevel();
    Frames(1);
    EXPECT_EQ(HeldAfterSwitch(), "4AssaultRifle");

    Switcher().NWeapon();
    EXPECT_EQ(Switcher().wID, 4);
    EXPECT_EQ(HeldAfterSwitch(), "8AssaultSniper");
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon4");

    // Ids 5 to 7 unowned: the weapon and the icon stay, the count rests at 7.
    Switcher().NWeapon();
    EXPECT_EQ(Switcher().wID, 7);
    EXPECT_EQ(HeldAfterSwitch(), "8AssaultSniper");
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon4");

    Switcher().PWeapon();
    EXPECT_EQ(Switcher().wID, 4);
    EXPECT_EQ(HeldAfterSwitch(), "8AssaultSniper");

    // No frame runs between these four steps, so the earlier requests are overtaken and the knife
    // is what ends up in hand.
    for (int expected : {3, 2, 1, 0}) {
        Switcher().PWeapon();
        EXPECT_EQ(Switcher().wID, expected);
    }
    // The wait also finishes this last switch, so an idle handler after the next step shows that
    // it asked for nothing.
    EXPECT_EQ(HeldAfterSwitch(), "1Knife");
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon0");
    Switcher().PWeapon();
    EXPECT_EQ(Switcher().wID, 0);
    EXPECT_EQ(Handler().switchingTo(), "") << "nothing changes below 0";
}

TEST_F(WeaponSwitchingTest, SteppingOntoTheGatlingGunEndsAimAndHidesTheAimButton) {
    prefs().SetInt(keys::EW, 6);
    prefs().SetInt(keys::isHMG, 1);
    prefs().SetInt(keys::isGatling, 1);
    LoadLevel();
    Frames(1);
    Manager().ISZoom();
    Switcher().NWeapon();
    EXPECT_FALSE(Manager().isZoom);
    EXPECT_FALSE(AimShown());
    EXPECT_EQ(HeldAfterSwitch(), "7GatlingGun");
    Switcher().PWeapon();
    EXPECT_TRUE(AimShown());
    EXPECT_EQ(HeldAfterSwitch(), "6HeavyMachineGun");
}

TEST_F(WeaponSwitchingTest, TheWeaponPanelPausesThenResumesAndChangesHalfASecondLater) {
    LoadLevel();
    Frames(1);
    EXPECT_EQ(HeldAfterSwitch(), "2Pistol");
    Switcher().BtnOnWeaponSwitchClick();
    EXPECT_EQ(world().time().timeScale, 0);
    EXPECT_TRUE(Obj("/Hud/WeaponPanel").activeSelf());
    Frames(60);  // the panel stays as long as the player looks

    Switcher().BtnOnWeaponClick(7);
    EXPECT_EQ(world().time().timeScale, 1);
    EXPECT_FALSE(Obj("/Hud/WeaponPanel").activeSelf());
    EXPECT_FALSE(AimShown());
    // Brackets the delay: two frames short of half a second no switch has begun, and three frames
    // later, one past the mark, it has.
    Seconds(0.5 - 2 * dt);
    EXPECT_EQ(Handler().switchingTo(), "");
    Frames(3);
    EXPECT_EQ(Handler().switchingTo(), "7GatlingGun");
    EXPECT_EQ(Switcher().wID, 2) << "the panel leaves the stepping position";

    Switcher().BtnOnWeaponClick(1);
    EXPECT_TRUE(AimShown());
    EXPECT_EQ(HeldAfterSwitch(), "3Shotgun");
}

TEST_F(WeaponSwitchingTest, BadWeaponIdsKeepTheHeldWeaponAndReportTheContent) {
    prefs().SetInt(keys::EW, 9);
    LoadLevel();
    Frames(1);
    EXPECT_TRUE(logs().Contains("weaponsID[9] is outside its 8 entries"));
    EXPECT_EQ(HeldAfterSwitch(), "");

    Handler().SelectWeapon("2Pistol");
    EXPECT_EQ(HeldAfterSwitch(), "2Pistol");
    for (int bad : {-1, 8, 40}) {
        logs().Clear();
        Switcher().BtnOnWeaponClick(bad);
        Switcher().BtnOnWeaponChangeByID(bad);
        // One report is due from each of the two calls. The full wait that follows would expose a
        // switch that was only delayed.
        EXPECT_EQ(logs().Count("weaponNameArray[" + std::to_string(bad) + "] is outside"), 2) << bad;
        EXPECT_EQ(HeldAfterSwitch(), "2Pistol") << bad;
    }
}

// While the pick-up is active, a second call leaves the holder at (10, 0, 0). Once taken it is
// switched off, and the same call moves it to (-10, 0, 5). Taking it leaves the stepping position
// and its icon alone.
TEST_F(WeaponSwitchingTest, ThePickUpStaysWhereTheFirstEnemyDiedAndGivesItsWeaponWhenTaken) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Fallen1", "transform": {"position": [10, 0, 0]}},
                       {"name": "Fallen2", "transform": {"position": [-10, 0, 5]}})";
    LoadLevel(o);
    Frames(1);
    EXPECT_EQ(HeldAfterSwitch(), "2Pistol");
    auto& pickUp = Comp<InGameWeaponPickupScript>("/PickHolder/PickUp");

    Manager().EnablingWeaponPickUp(&Obj("/Fallen1"));
    ASSERT_TRUE(Obj("/PickHolder/PickUp").activeSelf());
    Manager().EnablingWeaponPickUp(&Obj("/Fallen2"));
    EXPECT_EQ(Obj("/PickHolder").transform().position(), Vector3(10, 0, 0));
    // Either entry may be drawn, so the later checks follow the one offered: 0 goes with ModelA
    // and the assault rifle, 1 with ModelB and the heavy machine gun.
    const int offered = pickUp.weaponID;
    ASSERT_TRUE(offered == 0 || offered == 1);
    EXPECT_TRUE(Obj(offered == 0 ? "/PickHolder/PickUp/ModelA" : "/PickHolder/PickUp/ModelB").activeSelf());
    EXPECT_FALSE(Obj(offered == 0 ? "/PickHolder/PickUp/ModelB" : "/PickHolder/PickUp/ModelA").activeSelf());
    Seconds(1);
    EXPECT_EQ(Handler().currentWeaponName(), "2Pistol") << "nothing without the player";

    Obj("/Player").transform().SetPosition({10, 0, 0});
    for (int i = 0; i < 5 && Obj("/PickHolder/PickUp").activeSelf(); ++i) Frames(1);
    EXPECT_FALSE(Obj("/PickHolder/PickUp").activeSelf());
    const std::string given = offered == 0 ? "4AssaultRifle" : "6HeavyMachineGun";
    Seconds(0.5 - 2 * dt);
    EXPECT_EQ(Handler().switchingTo(), "");
    Frames(3);
    EXPECT_EQ(Handler().switchingTo(), given);
    EXPECT_EQ(HeldAfterSwitch(), given);
    EXPECT_EQ(Switcher().wID, 2);
    EXPECT_EQ(SpriteOf("/Hud/WeaponIcon"), "icon2");

    Obj("/Player").transform().SetPosition({0, 1, 0});
    Frames(2);
    Manager().EnablingWeaponPickUp(&Obj("/Fallen2"));
    EXPECT_TRUE(Obj("/PickHolder/PickUp").activeSelf());
    EXPECT_EQ(Obj("/PickHolder").transform().position(), Vector3(-10, 0, 5));
}

TEST_F(WeaponSwitchingTest, ThePickUpDrawsEveryEntryOverManyPlacements) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Fallen", "transform": {"position": [10, 0, 0]}})";
    LoadLevel(o);
    Frames(1);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        Manager().EnablingWeaponPickUp(&Obj("/Fallen"));
        seen.insert(Comp<InGameWeaponPickupScript>("/PickHolder/PickUp").weaponID);
        // An active pick-up is left as it is, so it is switched off to let the next call place it
        // anew. If both entries are equally likely, 40 draws miss one with a chance of 2 x 0.5^40,
        // about 2 in a million million.
        Obj("/PickHolder/PickUp").SetActive(false);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

// The weapon bar names and pictures the weapon in hand after every completed switch, a pick-up's
// (a plain SelectWeapon, as here) included; the grenade throw is not a weapon to hold.
TEST_F(WeaponSwitchingTest, CompletedSwitchesDriveTheEpisodesCrosshairAndTheWeaponBar) {
    world().registry().Register<EpisodeOneManagerScript>("EpisodeOneManagerScript");
    world().registry().Register<WeaponBarIcons>("WeaponBarIcons");
    LevelOptions o;
    // Weapons and pictures pair up by their place in the lists. The icon starts on icon3, so the
    // first case, the knife with icon0, needs a real change.
    o.extraRoots = R"(, {"name": "Scroller", "components": [{"type": "WeaponScroller"},
                        {"type": "WeaponBarIcons", "icon": "/Icon",
                         "weapons": ["1Knife", "2Pistol", "3Shotgun", "4AssaultRifle", "6HeavyMachineGun"],
                         "pictures": ["textures/icon0.png", "textures/icon1.png", "textures/icon2.png",
                                      "textures/icon3.png", "textures/icon4.png"]}]},
                       {"name": "Icon", "components": [{"type": "Image", "sprite": "textures/icon3.png"}]},
                       {"name": "Mark", "components": [{"type": "MeshRenderer"}]},
                       {"name": "Episode", "components": [{"type": "EpisodeOneManagerScript", "crossHair": "/Mark"}]})";
    LoadLevel(o);
    Frames(1);
    auto& mark = Comp<MeshRenderer>("/Mark");
    auto& label = Comp<Text>("/Hud/EquipName");
    auto& icon = Comp<Image>("/Icon");
    struct Case {
        const char* weapon;
        bool markDrawn;
        const char* label;
        const char* picture;
    };
    label.text = "unchanged";
    // The knife comes back between the others so that the mark is seen going both on and off. The
    // heavy machine gun is labelled with its plain name, and the grenade throw leaves the knife's
    // label and picture standing.
    for (Case c :
         {Case{"1Knife", false, "Knif", "0"}, Case{"2Pistol", true, "cz-75", "1"},
          Case{"4AssaultRifle", true, "assault-Rifle", "3"}, Case{"1Knife", false, "Knif", "0"},
          Case{"3Shotgun", true, "shot-gun", "2"}, Case{"6HeavyMachineGun", true, "6HeavyMachineGun", "4"},
          Case{"1Knife", false, "Knif", "0"}, Case{"5GrenadeThrow", false, "Knif", "0"}}) {
        Handler().SelectWeapon(c.weapon);
        Seconds(0.5);
        EXPECT_EQ(mark.enabled(), c.markDrawn) << c.weapon;
        EXPECT_EQ(label.text, c.label) << c.weapon;
        ASSERT_TRUE(icon.sprite) << c.weapon;
        EXPECT_EQ(icon.sprite->path, std::string("textures/icon") + c.picture + ".png") << c.weapon;
    }
}

TEST_F(WeaponSwitchingTest, WithoutTheEpisodeControllerTheLabelIsLeftAlone) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "Scroller", "components": [{"type": "WeaponScroller"}]})";
    LoadLevel(o);
    Frames(1);
    Comp<Text>("/Hud/EquipName").text = "as built";
    Handler().SelectWeapon("1Knife");
    Seconds(0.5);
    EXPECT_EQ(Comp<Text>("/Hud/EquipName").text, "as built");
}

// The material starts with a colour and no texture, so the picture found has to come from the
// handler, which takes the first of its two entries.
TEST_F(WeaponSwitchingTest, TheCrosshairTakesItsIdlePicture) {
    LevelOptions o;
    o.extraRoots =
        R"(, {"name": "Cross", "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 1, 1]}]}]},
                       {"name": "CrossHandler", "components": [{"type": "CrossHairHandler", "crossHair": "/Cross",
                        "idleCrossHair": ["textures/cross.png", "textures/on.png"]}]})";
    LoadLevel(o);
    const Material* m = Comp<Renderer>("/Cross").material();
    ASSERT_TRUE(m && m->mainTexture);
    EXPECT_EQ(m->mainTexture->path, "textures/cross.png");
}

}  // namespace
}  // namespace ss
