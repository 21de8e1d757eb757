/*
 * Throws grenades in a loaded level and checks what the stock, the HUD button and the held weapon
 * do afterwards. Start writes the stock and the fire mode into the profile before the level loads,
 * and the accessors then look up the controller and the HUD objects by path. Much of the checking
 * is about time: the fire button is hidden during a throw, the previous weapon is re-equipped 2.5
 * s after the press, and the tests allow 3 s before they look at the held weapon again.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/granade_controller.h"
#include "game/player/grenade_sound_handler.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "tests/game/player/player_fixture.h"

namespace ss {
namespace {

using test::LevelOptions;

class GrenadeTest : public test::PlayerFixture {
protected:
    void Start(int stock, int autoFire = 0) {
        prefs().SetInt(keys::GrenadeCounter, stock);
        prefs().SetInt(keys::isAutoFire, autoFire);
        LoadLevel();
        Seconds(0.5);  // the equipped weapon is drawn
    }
    GranadeController& Grenades() { return Comp<GranadeController>("/Grenades"); }
    std::string Label() { return Comp<Text>("/Hud/GrenadeLabel").text; }
    bool ButtonEnabled() { return Comp<Button>("/Hud/BtnGrenade").enabled(); }
    float Opacity() { return Comp<Image>("/Hud/BtnGrenade").color.a; }
    Image& Indicator() { return Comp<Image>("/Hud/BtnGrenade/Frame/Indicator"); }
    bool FireShown() { return Obj("/Hud/BtnFire").activeSelf(); }
};

TEST_F(GrenadeTest, ThreeThrowsCountTheStockDownToTheExhaustedButton) {
    Start(3);
    EXPECT_EQ(Label(), "3-Left");
    EXPECT_EQ(GranadeController::instance.Get(), &Grenades());
    for (int left : {2, 1, 0}) {
        Grenades().ThrowGrande();
        EXPECT_EQ(Label(), std::to_string(left) + "-Left");
        EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), left);
        EXPECT_TRUE(Obj("/Hud/BtnGrenade/Frame/Indicator").activeSelf());
        EXPECT_EQ(ButtonEnabled(), left > 0) << left;
        EXPECT_FLOAT_EQ(Opacity(), left > 0 ? 1.0f : 0.5f) << left;
        // This must outlast the re-equip at 2.5 s, because a press during a running throw is
        // ignored and the next pass would count nothing down.
        Seconds(3);  // the throw sequence runs out
    }
    EXPECT_EQ(Indicator().fillAmount(), 0);
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_FLOAT_EQ(Opacity(), 0.5f);
}

TEST_F(GrenadeTest, ALevelEnteredWithoutGrenadesShowsTheExhaustedButton) {
    for (int stock : {0, -2}) {
        Start(stock);
        // A negative stock is not clamped in the label: -2 reads "-2-Left", while the button and
        // the indicator look the same as for 0.
        EXPECT_EQ(Label(), std::to_string(stock) + "-Left");
        EXPECT_FALSE(ButtonEnabled());
        EXPECT_EQ(Indicator().fillAmount(), 0);
        ASSERT_TRUE(Indicator().sprite);
        EXPECT_EQ(SpriteOf("/Hud/BtnGrenade/Frame/Indicator"), "nogrenade");
    }
}

TEST_F(GrenadeTest, TheFireButtonComesBackAtTheReequipInTapFireOnlyAndThePreviousWeaponIsHeldAgain) {
    struct Case {
        int autoFire;
        bool fireBack;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        // Without this the "Switched" line logged by the tap-fire pass would still be found in the
        // auto-fire pass, which expects none.
        logs().Clear();
        Start(3, c.autoFire);
        ASSERT_EQ(Handler().currentWeaponName(), "2Pistol");
        Grenades().ThrowGrande();
        EXPECT_FALSE(FireShown()) << "no fire during the throw";
        EXPECT_EQ(Grenades().isAutoFire, c.autoFire == 1);
        EXPECT_TRUE(logs().Contains("Current wapon Name 2Pistol"));
        Seconds(0.5);
        EXPECT_EQ(Handler().currentWeaponName(), "5GrenadeThrow");
        // 0.5 s and 2.0 s less two frames end just before the 2.5 s mark; the three frames below
        // step just past it.
        Seconds(2.0 - 2 * dt);
        EXPECT_FALSE(FireShown());
        Frames(3);  // 2.5 s after the press
        EXPECT_EQ(FireShown(), c.fireBack) << c.autoFire;
        EXPECT_EQ(logs().Contains("Switched"), c.fireBack) << c.autoFire;
        Seconds(0.5);
        EXPECT_EQ(Handler().currentWeaponName(), "2Pistol") << c.autoFire;
    }
}

TEST_F(GrenadeTest, AfterAThrowAPickedUpWeaponIsHeldAgain) {
    Start(3);
    // The 3 is an index into the weaponsID list of the fixture's scene, whose entries 0 to 3 are
    // 1Knife, 3Shotgun, 2Pistol and 4AssaultRifle.
    Comp<SwtichingWeaponsScript>("/Switcher").BtnOnWeaponChangeByID(3);  // as the pick-up does
    Seconds(1);
    ASSERT_EQ(Handler().currentWeaponName(), "4AssaultRifle");
    Grenades().ThrowGrande();
    Seconds(3);
    EXPECT_EQ(Handler().currentWeaponName(), "4AssaultRifle");
    EXPECT_TRUE(FireShown());
}

TEST_F(GrenadeTest, APressDuringARunningThrowIsIgnoredUntilTheThrowHasReequipped) {
    Start(3);
    Grenades().ThrowGrande();
    Seconds(1);
    Grenades().ThrowGrande();
    EXPECT_EQ(Label(), "2-Left");
    EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), 2);
    EXPECT_FALSE(Grenades().isAutoFire) << "the second press did not see the hidden button";
    // This makes 3 s since the first press. Had the second press restarted the sequence, the
    // re-equip would come at 1 + 2.5 = 3.5 s and the button would still be hidden here.
    Seconds(2);
    EXPECT_TRUE(FireShown());
    EXPECT_EQ(Handler().currentWeaponName(), "2Pistol");

    Grenades().ThrowGrande();  // once re-equipped, presses count again
    EXPECT_EQ(Label(), "1-Left");
}

TEST_F(GrenadeTest, TheThrowAnimationsEventPlaysTheThrowSoundOnTheMusicSource) {
    LevelOptions o;
    o.extraRoots = R"(, {"name": "GrenadeModel", "components": [{"type": "GrenadeSoundHandler"}]})";
    LoadLevel(o);
    Frames(1);
    // The handler is reached by method name, so the string has to match the name under which the
    // component takes the event.
    Obj("/GrenadeModel").SendMessage("ThrowGrenadeEffect");
    EXPECT_EQ(LastClip(), "throw");
    EXPECT_TRUE(Comp<AudioSource>("/SoundManager").isPlaying());
    EXPECT_TRUE(logs().Contains("Trigger Throw Effect"));
}

TEST_F(GrenadeTest, ThrownGrenadesGoThreeAndAHalfSecondsAfterTheirFirstFrame) {
    for (const char* type : {"GrenadeDestroyer", "GrenadeDestroyer_"}) {
        LoadScene(std::string(R"({"objects": [{"name": "Grenade", "components": [{"type": ")") + type +
                  R"("}]}]})");
        // The lifetime counts from the first frame, so that frame runs before the 3.5 s are
        // measured.
        Frames(1);
        Seconds(3.5 - 2 * dt);
        EXPECT_NE(world().Find("/Grenade"), nullptr) << type;
        Frames(3);
        EXPECT_EQ(world().Find("/Grenade"), nullptr) << type;
    }
}

}  // namespace
}  // namespace ss
