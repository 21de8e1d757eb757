/*
 * Follows the bomb objective from the HUD icons through planting, countdown and explosion to the
 * mission-complete screen. BombScene assembles a level from JSON fragments, and the fixture moves
 * the player into a site's trigger, presses the plant button and runs frames until the bomb object
 * turns active. Finishing the planting activates the detonation object, whose activation starts
 * the countdown; several tests activate it by hand to skip planting. The blast lowers the level
 * manager's bomb count, and the level completes once bombs and enemies are both gone. Activation
 * logs and the silent audio backend record what happened and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ai/ai_health.h"
#include "game/level/level_handler.h"
#include "game/level/level_placement_manager.h"
#include "game/level/player_manager.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/bomb_icon_holder_script.h"
#include "game/objectives/bomb_trigger_script.h"
#include "game/objectives/boomb_script.h"
#include "game/objectives/objectives_fixture.h"

namespace ss {
namespace {

using test::objectives::ActivationLog;

// Varies the scene for one test. The two tables are JSON text with one entry per level:
// bombInLevel feeds the level manager's count of remaining bombs, plantation decides the icons, so
// a two-bomb level has to set both. Designated initializers must name the fields in this order.
struct BombLevel {
    int level = 1;
    std::string bombInLevel = "[1]";
    std::string plantation = "[1]";   // BombIconHolderScript's table
    bool twoSites = false;            // a two-bomb level: sites A and B, both isMultiBomb
    std::string extraLevelObjects{};  // more objects of the level, with a leading comma
};

// Produces four sibling objects joined by commas: the site, its bomb, arrows and marker. They have
// to stay siblings because the site refers to the others by relative paths such as ../BombA. The
// panel starts hidden, the frame's image disabled and the bar empty, which lets tests see each
// being switched on. The trigger is 4 units wide, so it reaches 2 from the site's centre.
std::string Site(const std::string& name, int x, bool multi) {
    return R"({"name": "Site)" + name + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
        {"type": "BombAdjuster", "level_UI": "./Panel", "bombPlacingBar": "./Panel/Frame/Bar#Image",
         "bomb": "../Bomb)" +
           name + R"(", "bombTriggerObject": "../Detonation", "Arrows": "../Arrows)" + name +
           R"(", "bombsprite": "../Marker)" + name + R"(", "isMultiBomb": )" + (multi ? "true" : "false") +
           R"(, "levelHandler": "../Handler#LevelHandler"}],
        "children": [{"name": "Panel", "active": false, "children": [
            {"name": "Frame", "components": [{"type": "Image", "enabled": false}],
             "children": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]}]}]}]},
        {"name": "Bomb)" +
           name + R"(", "active": false}, {"name": "Arrows)" + name + R"("}, {"name": "Marker)" + name +
           R"("})";
}

// Starts inactive because activation is what begins the countdown. The name is a parameter so that
// a level can hold two of these, which then share the same HUD countdown, player and crate. Fx
// carries an ActivationLog, whose recorded time tells a test when the blast happened.
std::string Detonation(const std::string& name) {
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "BombTriggerScript",
        "bombExplosionParticle": "./Fx", "playerManager": "/Player#PlayerManager",
        "missionCompleteScreen": "/BombScreen", "explotionTimer": "/Hud/Countdown",
        "timer": "/Hud/Countdown/Label#Text", "bombs": ["../BombA"], "objToOnBlast": ["/Crate"]}],
        "children": [{"name": "Fx", "active": false, "components": [{"type": "ActivationLog"}]},
                     {"name": "Button"}]})";
}

std::string BombScene(const BombLevel& o) {
    // A single-site level still gets a bare, inactive BombB in place of the second site.
    std::string level =
        R"({"name": "Handler", "components": [{"type": "LevelHandler", "enabled": false}]}, )" +
        Site("A", 0, o.twoSites) + ", " +
        (o.twoSites ? Site("B", 20, true) : std::string(R"({"name": "BombB", "active": false})")) + ", " +
        Detonation("Detonation") + o.extraLevelObjects;
    // The player starts at z = -50 and the crate at -30, both clear of the sites' triggers. The
    // bomb and the level manager get separate screens, BombScreen and LevelScreen, so a test can
    // tell which of them asked for completion. The level is defined as the inactive L1, while the
    // tests look its running form up as Level_1.
    return R"({"objects": [
        {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder",
            "selectedEnvID": 1, "selectedLevelID": )" +
           std::to_string(o.level) + R"(}]},
        {"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 0, -50]},
         "components": [{"type": "BoxCollider"}, {"type": "PlayerDamageHandler"}, {"type": "PlayerManager"}]},
        {"name": "Crate", "transform": {"position": [0, 0, -30]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Sounds", "tag": "GP_SoundManager", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "GamePlaySoundHandler", "otherSource": "/Sounds#AudioSource", "plantingSound": "audio/plant.wav",
             "explosionEffect": "audio/boom.wav", "btnSoundImage": "/Sounds/Button#Image",
             "OnOffSprites": ["textures/sound.png", "textures/sound.png"]}],
         "children": [{"name": "Button", "components": [{"type": "Image"}]}]},
        {"name": "Hud", "children": [
            {"name": "BombHolder", "tag": "BombHolder", "components": [{"type": "BombIconHolderScript",
                "bombIcons": ["/Hud/Icon1", "/Hud/Icon2"], "bombPlantationInLevel": )" +
           o.plantation + R"(,
                "messagepannel": "/Hud/Message"}]},
            {"name": "Icon1", "active": false}, {"name": "Icon2", "active": false},
            {"name": "Message", "active": false},
            {"name": "Countdown", "active": false, "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
        {"name": "BombScreen", "active": false, "components": [{"type": "ActivationLog"}]},
        {"name": "LevelScreen", "active": false, "components": [{"type": "ActivationLog"}]},
        {"name": "Levels", "tag": "LevelPlacementManager", "components": [{"type": "LevelPlacementManager",
            "bombInLevel": )" +
           o.bombInLevel + R"(, "missionCompleteScreenObject": "/LevelScreen"}],
         "children": [{"name": "L1", "active": false, "children": [)" +
           level + R"(]}]}
    ]})";
}

class BombObjectiveTest : public test::objectives::ObjectivesFixture {
protected:
    void LoadBombs(const BombLevel& o) {
        LoadScene(BombScene(o));
        // Counted enemies are the level handler's business; these levels start with none left.
        Frames(1);
    }
    // Gives null once an object is gone, which tests use to check for destruction. The Level_1 in
    // this path fits scenes that select level 1.
    GameObject* InLevel(const std::string& name) { return world().Find("/Levels/Level_1/" + name); }
    BombAdjuster& SiteComp(const std::string& site) {
        return *Obj("/Levels/Level_1/Site" + site).GetComponent<BombAdjuster>();
    }
    LevelPlacementManager& Lpm() { return Comp<LevelPlacementManager>("/Levels"); }
    // How often the sound manager started a clip.
    int Played(const char* clip) {
        // The cast is to a reference, so a backend of another type throws std::bad_cast instead of
        // yielding a misleading count.
        return dynamic_cast<SilentAudioBackend&>(world().Service<AudioSystem>().backend()).StartsOf(clip);
    }
    bool PlantingSounds() { return Comp<AudioSource>("/Sounds").isPlaying(); }
    BombTriggerScript& Trigger(const std::string& name = "Detonation") {
        return *Obj("/Levels/Level_1/" + name).GetComponent<BombTriggerScript>();
    }
    // Two frames hold at least one physics step, where the triggers hear of the move.
    void MoveTo(const std::string& path, Vector3 p) {
        Obj(path).transform().SetPosition(p);
        Frames(2);
    }
    // Walks in, presses and at once releases the plant button; the game time planting took.
    double Plant(const std::string& site, Vector3 at) {
        // Entering the trigger comes first, as it would for a player reaching the button.
        // Releasing right after the press shows that a single press is enough. The result is -1 if
        // the bomb hasn't appeared within 5 s, which is why callers check for a value above 0.
        MoveTo("/Player", at);
        BombAdjuster& adjuster = SiteComp(site);
        const double pressed = Now();
        adjuster.OnButtonDown();
        adjuster.OnButtonUp();
        GameObject* bomb = InLevel("Bomb" + site);
        const double planted = RunUntil([&] { return bomb->activeSelf(); }, 5);
        return planted < 0 ? -1 : planted - pressed;
    }
};

TEST_F(BombObjectiveTest, IconsShowOnlyForLevelsWithOneOrTwoBombs) {
    struct Case {
        int level;
        bool icon1, icon2, message;
    };
    // The table: level 1 has 0 bombs, 2 one, 3 two, 4 a stray 3, 5 a stray -1; level 6 lies beyond it.
    for (Case c :
         {Case{1, false, false, false}, Case{2, true, false, true}, Case{3, true, true, true},
          Case{4, false, false, false}, Case{5, false, false, false}, Case{6, false, false, false}}) {
        Restart();
        LoadScene(R"({"objects": [
            {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder",
                "selectedLevelID": )" +
                  std::to_string(c.level) + R"(}]},
            {"name": "BombHolder", "tag": "BombHolder", "components": [{"type": "BombIconHolderScript",
                "bombIcons": ["/Icon1", "/Icon2"], "bombPlantationInLevel": [0, 1, 2, 3, -1],
                "messagepannel": "/Message"}]},
            {"name": "Icon1", "active": false}, {"name": "Icon2", "active": false},
            {"name": "Message", "active": false}]})");
        Frames(1);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(Obj("/Icon1").activeSelf(), c.icon1);
        EXPECT_EQ(Obj("/Icon2").activeSelf(), c.icon2);
        EXPECT_EQ(Obj("/Message").activeSelf(), c.message);
        EXPECT_EQ(Comp<BombIconHolderScript>("/BombHolder").SelectedLevel, c.level - 1);
        // Compared for equality so that it checks both ways: the content error must appear for
        // level 6, which has no entry in the five-long table, and must be absent for the other
        // levels.
        EXPECT_EQ(
            logs().Contains("content error: /BombHolder: BombIconHolderScript: selectedLevelID 6 is outside"),
            c.level == 6);
    }
}

TEST_F(BombObjectiveTest, ThePlantPanelIsThePlayersOnly) {
    LoadBombs({});
    GameObject& panel = Obj("/Levels/Level_1/SiteA/Panel");
    // The crate goes in first, while the panel is closed, and leaves later, while the player holds
    // it open. That covers a foreign object on both the enter and the exit path.
    MoveTo("/Crate", {0, 0, 0});
    EXPECT_FALSE(panel.activeSelf()) << "a crate is not the player";
    MoveTo("/Player", {0, 0, 0});
    EXPECT_TRUE(panel.activeSelf());
    MoveTo("/Crate", {0, 0, -30});
    EXPECT_TRUE(panel.activeSelf()) << "the crate leaving changes nothing";
    MoveTo("/Player", {0, 0, -50});
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(BombObjectiveTest, OnePressPlantsWithTheSquareOfTheTimeHeldAtAnyFrameRate) {
    struct Case {
        double fps;
        double seconds;  // about 0.015 * fps * t^2 = 1
    };
    // Solving the formula gives t = sqrt(1 / (0.015 * 60)), about 1.05 s, at 60 frames a second
    // and sqrt(1 / (0.015 * 30)), about 1.49 s, at 30. Planting thus depends on the frame rate,
    // and the expected times pin that down.
    for (Case c : {Case{60, 1.05}, Case{30, 1.49}}) {
        // Restart takes the length of a frame in seconds, not the rate.
        Restart(1 / c.fps);
        LoadBombs({});
        SCOPED_TRACE(std::to_string(c.fps) + " frames a second");
        const double took = Plant("A", {0, 0, 0});
        EXPECT_NEAR(took, c.seconds, 0.08);
        EXPECT_TRUE(logs().Contains("On Mouse Down"));
        EXPECT_TRUE(logs().Contains("On Mouse Up"));
    }
}

TEST_F(BombObjectiveTest, PlantingGoesOnWhenThePlayerWalksOutAndCompletesOnce) {
    LoadBombs({});
    MoveTo("/Player", {0, 0, 0});
    SiteComp("A").OnButtonDown();
    SiteComp("A").OnButtonUp();
    // Usable only while planting runs, since the site and its panel are gone once the bomb is
    // placed.
    Image& frame = *Obj("/Levels/Level_1/SiteA/Panel/Frame").GetComponent<Image>();
    // Short of the roughly 1.05 s planting takes at 60 frames a second, so the player walks out
    // with the bar still filling.
    Seconds(0.3);
    EXPECT_TRUE(frame.enabled()) << "the bar's frame shows once the bar runs";
    MoveTo("/Player", {0, 0, -50});
    EXPECT_FALSE(Obj("/Levels/Level_1/SiteA/Panel").activeSelf());

    ASSERT_GT(RunUntil([&] { return InLevel("BombA")->activeSelf(); }, 3), 0);
    EXPECT_FALSE(InLevel("MarkerA")->activeSelf());
    EXPECT_FALSE(InLevel("ArrowsA")->activeSelf());
    EXPECT_TRUE(InLevel("Detonation")->activeSelf()) << "a single-bomb site detonates at once";
    EXPECT_EQ(InLevel("SiteA"), nullptr) << "the site goes with its deactivation";
    // Further completions would need time to show up, so a second passes before the planting
    // sound's starts are counted.
    Seconds(1);
    EXPECT_EQ(Played("plant"), 1) << "the routines piled up complete once";
    EXPECT_FALSE(PlantingSounds());
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(BombObjectiveTest, TheTwoBombLevelHidesIconsInOrderAndDetonatesAfterTheSecond) {
    // The level manager's table and the icon table are set to 2 together; with plantation left at
    // 1 the second icon would not show.
    LoadBombs({.bombInLevel = "[2]", .plantation = "[2]", .twoSites = true});
    EXPECT_TRUE(Obj("/Hud/Icon1").activeSelf());
    EXPECT_TRUE(Obj("/Hud/Icon2").activeSelf());
    LevelHandler& handler = *Obj("/Levels/Level_1/Handler").GetComponent<LevelHandler>();

    // The first bomb only raises the handler's counter to 1 and takes one icon away. Detonation
    // must wait for the counter to reach 2, unlike at a single-bomb site.
    ASSERT_GT(Plant("A", {0, 0, 0}), 0);
    EXPECT_EQ(handler.bombCounter, 1);
    EXPECT_FALSE(Obj("/Hud/Icon1").activeSelf());
    EXPECT_TRUE(Obj("/Hud/Icon2").activeSelf());
    EXPECT_FALSE(InLevel("Detonation")->activeSelf());

    // Site B's trigger spans x = 18 to 22, far from site A's, so the player has to walk over
    // before pressing.
    ASSERT_GT(Plant("B", {20, 0, 0}), 0);
    EXPECT_EQ(handler.bombCounter, 2);
    EXPECT_FALSE(Obj("/Hud/Icon2").activeSelf());
    EXPECT_TRUE(InLevel("Detonation")->activeSelf());
    EXPECT_TRUE(InLevel("BombA")->activeSelf());
    EXPECT_TRUE(InLevel("BombB")->activeSelf());
}

TEST_F(BombObjectiveTest, TheCountdownShowsFourToZeroAndExplodesOnceThenShakesFor0_3s) {
    LoadBombs({});
    Text& label = *Obj("/Hud/Countdown/Label").GetComponent<Text>();
    // A Ref rather than a plain reference, because the detonation object is destroyed during the
    // loop below; the Ref then tests false and the stale log isn't read. The label can be a
    // reference, as its panel is only deactivated.
    Ref<ActivationLog> fx = Obj("/Levels/Level_1/Detonation/Fx").GetComponent<ActivationLog>();
    PlayerManager& player = Comp<PlayerManager>("/Player");
    InLevel("Detonation")->SetActive(true);
    const double start = Now();
    EXPECT_TRUE(Obj("/Hud/Countdown").activeSelf());

    std::vector<std::string> labels;
    std::vector<double> at;
    double exploded = -1, shakeEnd = -1;
    // Eight seconds leave room for the 5 s countdown, the 0.3 s shake and a while in which a
    // second explosion would be noticed.
    while (Now() < start + 8) {
        Frames(1);
        // Records a label only when it changes, together with the time since activation, so the
        // list is the sequence a player would read.
        if (label.text != (labels.empty() ? "" : labels.back())) {
            labels.push_back(label.text);
            at.push_back(Now() - start);
        }
        if (fx && !fx->times.empty()) {
            EXPECT_EQ(fx->times.size(), 1u);
            if (exploded < 0) exploded = fx->times[0];
        }
        // The first frame after the explosion with temp cleared marks the end of the shake.
        if (exploded >= 0 && shakeEnd < 0 && !player.temp) shakeEnd = Now();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    // Label i is due i + 1 seconds after activation: "4" at 1 s and "0" at 5 s, the moment of the
    // explosion. One frame of slack covers the step on which a time is crossed.
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], i + 1.0, dt + 1e-9) << labels[i];
    EXPECT_NEAR(exploded - start, 5, dt + 1e-9);
    EXPECT_EQ(Played("boom"), 1);
    EXPECT_NEAR(shakeEnd - exploded, 0.3, dt + 1e-9);
    EXPECT_EQ(InLevel("Detonation"), nullptr) << "destroyed as the shake stops";
    EXPECT_FALSE(Obj("/Hud/Countdown").activeSelf());
    EXPECT_FALSE(Obj("/Crate").activeSelf()) << "objToOnBlast";
    // The level began with one bomb, and this explosion used it up.
    EXPECT_EQ(Lpm().remainingBomb, 0);
}

TEST_F(BombObjectiveTest, OnlyAnExplosionWithNoEnemiesLeftAsksForItsOwnScreenAndTheLevelCompletesItself) {
    for (int enemies : {2, 0}) {
        Restart();
        LoadBombs({});
        SCOPED_TRACE(std::to_string(enemies) + " enemies left");
        // The count is set by hand, so no real enemies are needed to hold the level's completion
        // back or to release it.
        Lpm().remainingEnemy = enemies;
        InLevel("Detonation")->SetActive(true);
        BombTriggerScript& trigger = Trigger();
        // Six seconds outlast the 5 s countdown, and stopping on the boom puts the next lines
        // within the short time before the trigger object is destroyed.
        ASSERT_GT(RunUntil([&] { return Played("boom") > 0; }, 6), 0);
        // Has to be asked right away: the pending call disappears with the object about 0.3 s
        // later, and the trigger reference must not be used after that.
        EXPECT_EQ(trigger.IsInvoking("ShowMissionCompleteScreen"), enemies == 0);
        const double exploded = Now();
        ActivationLog& levelScreen = Comp<ActivationLog>("/LevelScreen");

        if (enemies > 0) {
            // Longer than the 7 s completion delay, so a screen that ignored the two remaining
            // enemies would have opened by now.
            Seconds(10);
            EXPECT_TRUE(levelScreen.times.empty());
            Lpm().remainingEnemy = 0;  // the last enemy dies
            const double lastDeath = Now();
            Seconds(8);
            ASSERT_EQ(levelScreen.times.size(), 1u);
            // The delay counts from the moment the last obstacle falls: here the last enemy's
            // death, in the other case the explosion. Both lead to the same screen, opened once.
            EXPECT_NEAR(levelScreen.times[0] - lastDeath, 7, 2 * dt);
        } else {
            Seconds(8);
            ASSERT_EQ(levelScreen.times.size(), 1u);
            EXPECT_NEAR(levelScreen.times[0] - exploded, 7, 2 * dt);
        }
        // The bomb's own call goes with its object, 0.3 s after the blast.
        EXPECT_TRUE(Comp<ActivationLog>("/BombScreen").times.empty());
    }
}

TEST_F(BombObjectiveTest, TwoExplosionsLeaveTheBombCounterAtZero) {
    LoadBombs({.bombInLevel = "[2]", .extraLevelObjects = ", " + Detonation("Second")});
    ASSERT_EQ(Lpm().remainingBomb, 2);
    InLevel("Detonation")->SetActive(true);
    InLevel("Second")->SetActive(true);
    // Lets both countdowns run for a second, so the button fires one of them in the middle.
    Seconds(1);
    GameObject& button = *InLevel("Second/Button");
    // This single call takes the count from 2 straight to 0, although the other object has yet to
    // explode. Its later blast is what could push the count to -1.
    Trigger("Second").OnBombTrigger(&button);
    EXPECT_EQ(Lpm().remainingBomb, 0);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_TRUE(Obj("/Hud/Countdown").activeSelf()) << "a button explosion leaves the countdown panel";
    EXPECT_TRUE(Comp<PlayerManager>("/Player").temp);

    // Kept on every frame, because a dip below zero that was corrected later would escape the
    // final check.
    int lowest = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, Lpm().remainingBomb);
    }
    // The button's blast and one from a countdown make two; the object set off by the button must
    // not sound a second time.
    EXPECT_EQ(Played("boom"), 2);
    EXPECT_EQ(Lpm().remainingBomb, 0);
    EXPECT_EQ(lowest, 0);
}

// A blast object with an agent whose hit box touches the 5-unit sphere, one with its hit box on
// another layer inside it, and one wholly outside.
TEST_F(BombObjectiveTest, TheBlastHurtsHitBoxesOnTheirLayerWithinFiveUnitsTwoSecondsAfterActivation) {
    // Puts the hit box on a child with a chosen layer, while the health sits at the root, so
    // damage has to travel from the collider that was found up to its agent.
    auto agent = [](const std::string& name, Vector3 p, int layer) {
        return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(p.x) + ", " +
               std::to_string(p.y) + ", " + std::to_string(p.z) +
               R"(]}, "components": [{"type": "AiHealth", "health": 1000}], "children": [{"name": "HitBox", "layer": )" +
               std::to_string(layer) +
               R"(, "components": [{"type": "BoxCollider"}, {"type": "AiHitBox"}]}]})";
    };
    // Unit boxes reach 0.5 from their centre: Edge at 5.5 has its near face exactly at 5, and
    // Outside at -6 begins at 5.5. OtherLayer, at 3, is well within the sphere, so only its layer
    // can spare it.
    LoadScene(R"({"objects": [
        {"name": "Blast", "active": false, "components": [{"type": "Boomb_Script"}]}, )" +
              agent("Edge", {5.5f, 0, 0}, 25) + ", " + agent("OtherLayer", {0, 0, 3}, 0) + ", " +
              agent("Outside", {-6, 0, 0}, 25) + "]}");
    auto health = [&](const char* path) { return Comp<AiHealth>(path).health; };
    Obj("/Blast").SetActive(true);
    const double start = Now();
    // Stops on the first frame that shows damage, or after 3 s, so the elapsed time below is the
    // blast's delay.
    RunUntil([&] { return health("/Edge") < 1000; }, 3);
    EXPECT_NEAR(Now() - start, 2, dt + 1e-9);
    EXPECT_FLOAT_EQ(health("/Edge"), 900);
    EXPECT_FLOAT_EQ(health("/OtherLayer"), 1000);
    EXPECT_FLOAT_EQ(health("/Outside"), 1000);
    // OtherLayer's collider is collected too, yet its agent kept its full 1000, so the layer
    // decides who is hurt and not who is found.
    EXPECT_EQ(Comp<Boomb_Script>("/Blast").coll.size(), 2u) << "both hit boxes within reach were found";

    // Switching off and on starts a new 2 s delay, and 2.1 s is enough to see it end. Edge loses
    // another 100, from 900 to 800.
    Obj("/Blast").SetActive(false);
    Obj("/Blast").SetActive(true);
    Seconds(2.1);
    EXPECT_FLOAT_EQ(health("/Edge"), 800) << "each activation blasts again";
}

}  // namespace
}  // namespace ss
