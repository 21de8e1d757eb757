/*
 * Drives scenes frame by frame and checks how health values turn into bar fill, mission failure
 * and a paused game. The first fixture loads a whole level; its tests write or damage the player's
 * health, run frames, then read the bar, the failure flag, the screens and the time scale. The
 * second starts empty, and its tests load small scenes where a bar follows a text label or an
 * enemy's health. The bars pick up a change during a frame, so each fill is read after Frames, not
 * straight after the write.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/pain_hud.h"
#include "framework/fps/player_damage_handler.h"
#include "game/level/health_bar_updater.h"
#include "game/level/heath_bar_controler.h"
#include "game/level/level_fixture.h"
#include "game/level/player_manager.h"

namespace ss {
namespace {

class PlayerHealthTest : public test::level::LevelFixture {
protected:
    void SetUp() override {
        test::level::LevelSceneOptions o{.env = 2, .level = 3};
        // These objects are spliced into the scene's JSON list, hence the leading comma. Music is
        // active and Gate inactive, which lets a test tell which audio sources the failure screen
        // mutes.
        o.extraRoots = R"(, {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                           {"name": "Gate", "active": false, "components": [{"type": "AudioSource", "playOnAwake": false}]})";
        LoadLevel(o);
        Frames(1);
    }
    PlayerDamageHandler& Damage() { return Comp<PlayerDamageHandler>("/Player"); }
    PlayerManager& Manager() { return Comp<PlayerManager>("/Player"); }
    float Fill() { return Comp<Image>("/Hud/HealthBar").fillAmount(); }
    test::level::ActivationProbe& FailedScreen() {
        return Comp<test::level::ActivationProbe>("/MissionFailed");
    }
};

TEST_F(PlayerHealthTest, OneHitFromThirtyToBelowZeroFailsOnceThenOpensTheScreenAndPauses) {
    Damage().health = 30;
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(), 0.3f);
    EXPECT_EQ(PlayerManager::Instance.Get(), &Manager());

    // 30 - 40 leaves -10, so this also checks that the fill stops at 0 instead of going negative.
    Damage().Damage(40);
    Frames(1);
    const double died = world().time().time;
    EXPECT_TRUE(Manager().isMissionFaiiled);
    EXPECT_FALSE(Obj("/Hud/Crosshair").activeSelf());
    EXPECT_EQ(Fill(), 0);
    // Stops two frames short of the screen's delay; the next two frames cross it. Together the
    // waits pin the opening to a narrow window.
    Seconds(1.5 - 2 * dt);
    EXPECT_FALSE(Obj("/MissionFailed").activeSelf());
    EXPECT_FALSE(Comp<AudioSource>("/Music").mute);

    Seconds(2 * dt);
    ASSERT_TRUE(Obj("/MissionFailed").activeSelf());
    EXPECT_NEAR(FailedScreen().lastEnableTime, died + PlayerManager::kFailedScreenDelay, dt + 1e-6);
    EXPECT_TRUE(Comp<AudioSource>("/Music").mute);
    EXPECT_FALSE(Comp<AudioSource>("/SoundManager").mute) << "the failure music is heard";
    EXPECT_FALSE(Comp<AudioSource>("/Gate").mute);  // only the sources present and active
    EXPECT_FALSE(Comp<PainHud>("/Player").overlayEnabled()) << "the pain overlay is off under the screen";
    EXPECT_EQ(world().time().timeScale, 1);

    // The same bracketing for the pause: still running at just under 2 s after death, stopped once
    // 2 s are reached.
    Seconds(0.5 - 2 * dt);
    EXPECT_EQ(world().time().timeScale, 1);
    Seconds(2 * dt);
    EXPECT_EQ(world().time().timeScale, 0);  // 2 s after death, half a second after the screen

    // Health stays below zero from here on. If the failure started again on later frames, the
    // routine count, the progression texts, the music starts or the screen's enables would grow
    // over the 300 frames.
    const size_t routines = world().scheduler().routineCount();
    Frames(300);  // a long look at the screen
    EXPECT_EQ(world().scheduler().routineCount(), routines);
    EXPECT_EQ(ProgressionTexts(), std::vector<std::string>{"Env ID 2 Level ID  3 Failed"});
    EXPECT_EQ(Played("music2"), 1) << "the mission-failed music";
    EXPECT_EQ(FailedScreen().enables, 1);
}

TEST_F(PlayerHealthTest, TheBarFollowsTheHealthUntilItIsEmptyAndThenStaysEmpty) {
    for (float health : {100.0f, 64.0f, 5.0f}) {
        Damage().health = health;
        Frames(1);
        EXPECT_FLOAT_EQ(Fill(), health / 100) << health;
    }
    Damage().health = 0;
    Frames(1);
    EXPECT_EQ(Fill(), 0);
    // Reaching zero latches the bar: restored health of 80 would read 0.8 if the bar still
    // followed it.
    Damage().health = 80;
    Frames(10);
    EXPECT_EQ(Fill(), 0);
}

TEST_F(PlayerHealthTest, TheCameraShakesForAsLongAsTempStaysSet) {
    auto& camera = Comp<FpsCamera>("/Player/Camera");
    // The flag is set by hand, without an explosion. Shake builds up while it is set and must be
    // back at exactly 0 within a second of clearing it.
    Manager().temp = true;
    Seconds(2);
    EXPECT_GT(camera.shake(), 0.9f);
    Manager().temp = false;
    Seconds(1);
    EXPECT_EQ(camera.shake(), 0);
}

// Adds no SetUp of its own, so each test loads just the objects it needs.
class HealthBarTest : public test::level::LevelFixture {};

TEST_F(HealthBarTest, ATextBarShowsTheNumberAndIgnoresAnythingElse) {
    LoadScene(R"({"objects": [{"name": "Label", "components": [{"type": "Text", "text": "100"}]},
        {"name": "Bar", "components": [{"type": "Image"}, {"type": "HealthBarUpdater", "HeathBarText": "/Label#Text"}]}]})");
    auto& label = Comp<Text>("/Label");
    auto& bar = Comp<Image>("/Bar");
    struct Case {
        const char* text;
        float fill;
    };
    // The order matters, because text that isn't a number leaves the previous fill in place: "abc"
    // keeps the 0.075 of "7.5", and "12abc" keeps the 0.42 of " 42 " rather than reading 12.
    for (const Case& c : {Case{"55", 0.55f}, Case{"7.5", 0.075f}, Case{"abc", 0.075f}, Case{"0", 0},
                          Case{"", 0}, Case{" 42 ", 0.42f}, Case{"12abc", 0.42f}}) {
        label.text = c.text;
        Frames(1);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.fill) << '"' << c.text << '"';
    }
}

TEST_F(HealthBarTest, AnEnemyBarShowsItsShareOfTheStartingHealthAndFacesThePlayer) {
    LoadScene(R"({"objects": [
        {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, -10]}},
        {"name": "Enemy", "components": [{"type": "AiHealth", "health": 40},
            {"type": "HeathBarControler", "healthCanvas": "./Canvas", "healthBar": "./Canvas/Bar#Image"}],
         "children": [{"name": "Canvas", "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]}]})");
    Frames(1);
    auto& controler = Comp<HeathBarControler>("/Enemy");
    auto& health = Comp<AiHealth>("/Enemy");
    auto& bar = Comp<Image>("/Enemy/Canvas/Bar");
    // The starting health becomes the maximum, so 10 left of 40 gives 0.25 below, not 10 / 100.
    EXPECT_FLOAT_EQ(controler.maxHealth, 40);
    health.health = 10;
    Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
    // The enemy stands at the origin and the player at z = -10, so facing the player means
    // pointing along back.
    EXPECT_NEAR(Vector3::Angle(bar.transform().forward(), Vector3::back()), 0, 1e-3);

    // With the canvas hidden the bar isn't refreshed: 30 of 40 would be 0.75, yet the old 0.25
    // remains.
    Obj("/Enemy/Canvas").SetActive(false);
    health.health = 30;
    Frames(1);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
}

}  // namespace
}  // namespace ss
