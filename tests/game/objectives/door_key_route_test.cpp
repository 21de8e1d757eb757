/*
 * Plays small JSON scenes through the game loop to check a door that opens while the player stands
 * in its zone, a key that can be picked up once, and a route of targets that an arrow and a
 * distance label follow. The two suites load a scene, write new positions straight into
 * transforms, and step frames so that the physics triggers notice the moves. Results are read back
 * from component fields, the captured log and the times noted by ActivationLog. Durations are
 * differences of game time, so they do not depend on how fast the test machine runs. The last two
 * cases use small scenes of their own for label rounding and for the random taunts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/level/level_placement_manager.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/mission_object_model_controller.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/objectives_fixture.h"
#include "game/objectives/target_pass_detector.h"

namespace ss {
namespace {

using test::objectives::ActivationLog;

// The accessors look objects up by scene path, so LoadDoor has to run before them, and again after
// a Restart, which replaces the world.
class DoorTest : public test::objectives::ObjectivesFixture {
protected:
    // A level whose enemy count the test sets, a door zone at the origin and the player outside.
    void LoadDoor() {
        // The controller file must exist before the scene text is put together, because its path
        // is spliced into the Door's Animator. Its one trigger leads to a state of the same name,
        // which lets a test recognise the opened door by state.
        const std::string controller = TriggerController({"isOpen"});
        // Both screens start inactive, so their logs stay empty until something shows them. The
        // zone's collider starts disabled, and its 4-unit cube reaches 2 units from the origin,
        // well short of the player at z -20.
        LoadScene(R"({"objects": [
            {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder", "selectedLevelID": 1}]},
            {"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 0, -20]},
             "components": [{"type": "BoxCollider"}]},
            {"name": "Levels", "tag": "LevelPlacementManager", "components": [{"type": "LevelPlacementManager",
                "bombInLevel": [0], "missionCompleteScreenObject": "/LevelScreen"}],
             "children": [{"name": "L1", "active": false}]},
            {"name": "LevelScreen", "active": false, "components": [{"type": "ActivationLog"}]},
            {"name": "DoorScreen", "active": false, "components": [{"type": "ActivationLog"}]},
            {"name": "Door", "components": [{"type": "Animator", "controller": ")" +
                  controller + R"("}]},
            {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4], "enabled": false},
                {"type": "DoorOpeningScript", "progressBar": "/Hud/DoorPanel/Bar#Image", "Level6_UI": "/Hud/DoorPanel",
                 "door": "/Door", "levelCompleteScreen": "/DoorScreen"}]},
            {"name": "Hud", "children": [{"name": "DoorPanel", "active": false, "children": [
                {"name": "Bar", "components": [{"type": "Image"}]}]}]}]})");
        // One enemy remains before the first frame runs, so the zone stays asleep until a test
        // lowers the count.
        Lpm().remainingEnemy = 1;
        Frames(1);
    }
    LevelPlacementManager& Lpm() { return Comp<LevelPlacementManager>("/Levels"); }
    DoorOpeningScript& Door() { return Comp<DoorOpeningScript>("/Zone"); }
    BoxCollider& ZoneVolume() { return Comp<BoxCollider>("/Zone"); }
    Image& Bar() { return Comp<Image>("/Hud/DoorPanel/Bar"); }
    GameObject& Panel() { return Obj("/Hud/DoorPanel"); }
    // Two frames hold at least one physics step, where the triggers hear of the move.
    void MovePlayer(Vector3 p) {
        Obj("/Player").transform().SetPosition(p);
        Frames(2);
    }
    // Stands in the zone until the door opens; the seconds it took.
    double StandUntilOpen() {
        MovePlayer({0, 0, 0});
        // The clock starts after the two frames MovePlayer runs, so the result leaves out the time
        // the trigger took to notice the player.
        const double entered = Now();
        const double opened = RunUntil([&] { return Door().progressionDone; }, 5);
        // A timeout comes back from RunUntil as -1 and is passed on as it is. Subtracting would
        // blur it: with an entry at 2 s it would read as -3.
        return opened < 0 ? -1 : opened - entered;
    }
};

TEST_F(DoorTest, TheZoneWakesInTheFrameTheCountReachesExactlyZero) {
    for (int count : {0, -1}) {
        // The first pass has already woken the zone and filled the log, so the second count needs
        // a new world and a new capture.
        Restart();
        LoadDoor();
        SCOPED_TRACE("count " + std::to_string(count));
        // The player walks in while the collider is still off, and then stays. When the zone
        // wakes, it has to report somebody who was already inside.
        MovePlayer({0, 0, 0});
        Seconds(1);
        EXPECT_FALSE(ZoneVolume().enabled());
        EXPECT_FALSE(logs().Contains("entered")) << "one enemy left: the zone does not react";

        Lpm().remainingEnemy = count;
        // One frame is enough for the script to see the new count and enable the collider. The
        // panel waits for the trigger itself, which needs a physics step, hence the two further
        // frames before it is checked. A count of -1 skips past zero and must leave everything
        // asleep.
        Frames(1);
        EXPECT_EQ(ZoneVolume().enabled(), count == 0);
        EXPECT_EQ(Door().allEnemyDie, count == 0);
        Frames(2);
        EXPECT_EQ(Panel().activeSelf(), count == 0);
    }
}

TEST_F(DoorTest, StandingInTheZoneOpensTheDoorInAbout2_3sAndItsScreenFollows5sLater) {
    LoadDoor();
    Lpm().remainingEnemy = 0;
    Frames(1);
    MovePlayer({0, 0, 0});
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_TRUE(logs().Contains("entered"));
    const double entered = Now();
    // If the door stays shut, opened is -1 and the difference turns negative, so the check below
    // fails without a separate timeout test.
    const double opened = RunUntil([&] { return Door().progressionDone; }, 5);
    EXPECT_NEAR(opened - entered, 2.3, 0.1);
    EXPECT_LE(Bar().fillAmount(), 0);
    EXPECT_FALSE(ZoneVolume().enabled());
    // The animator gets one more frame to follow its trigger into the open state.
    Frames(1);
    EXPECT_TRUE(InState(Comp<Animator>("/Door"), "isOpen"));

    MovePlayer({0, 0, -20});  // leaving an open door changes nothing
    EXPECT_TRUE(Panel().activeSelf());
    EXPECT_LE(Bar().fillAmount(), 0);

    // Six seconds cover the five-second delay with room to spare, and a second activation in that
    // time would also show up in the list.
    Seconds(6);
    const auto& shown = Comp<ActivationLog>("/DoorScreen").times;
    ASSERT_EQ(shown.size(), 1u);
    // The screen can appear only on a frame boundary, so it may be up to one frame off. The tiny
    // extra absorbs floating-point error in the summed times.
    EXPECT_NEAR(shown[0] - opened, 5, dt + 1e-9);
}

TEST_F(DoorTest, LeavingResetsTheBarNearlyFullAndReenteringGoesOnFromThere) {
    LoadDoor();
    Lpm().remainingEnemy = 0;
    Frames(1);
    MovePlayer({0, 0, 0});
    // One second is less than half of the 2.3 s needed, so the player leaves while the bar is
    // still running.
    Seconds(1);
    MovePlayer({0, 0, -20});
    EXPECT_TRUE(logs().Contains("exit"));
    EXPECT_FALSE(Panel().activeSelf());
    // The half second lets the routines take their last step after the reset. The value read then
    // is the baseline for the check three seconds later.
    Seconds(0.5);
    const float left = Bar().fillAmount();
    EXPECT_LT(left, 1) << "each routine still running took one more step";
    EXPECT_GT(left, 0.9);
    Seconds(3);
    EXPECT_FLOAT_EQ(Bar().fillAmount(), left) << "the routines ended with the exit";
    EXPECT_FALSE(Door().progressionDone);

    // The bar resumes between 0.9 and 1. At an even pace 0.9 of it would take 0.9 * 2.3 = 2.07 s,
    // and a full one 2.3 s, so both ends fit the bounds.
    const double took = StandUntilOpen();
    EXPECT_GT(took, 1.9);
    EXPECT_LT(took, 2.4);
}

TEST_F(DoorTest, TheKeyIsThePlayersOnceAndShowsOneOfOne) {
    LoadScene(R"({"objects": [
        {"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 0, -20]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Buddy", "tag": "Player", "layer": 8, "transform": {"position": [0, 0, 20]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "transform": {"position": [20, 0, 0]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Key", "components": [{"type": "SphereCollider", "isTrigger": true},
            {"type": "KeyCollectionScript", "keysCounterTag": "/Hud/Keys#Text", "keyImage": "/Hud/KeyIcon#Image"}]},
        {"name": "Hud", "children": [{"name": "Keys", "components": [{"type": "Text", "text": "0/1"}]},
                                     {"name": "KeyIcon", "components": [{"type": "Image"}]}]}]})");
    // The local pointer keeps the sprite alive to the end of the test, so comparing addresses
    // later proves that the icon shows this very object.
    auto picked = std::make_shared<Sprite>();
    Comp<KeyCollectionScript>("/Key").pickKeySprite = AssetRef<Sprite>(picked);
    Text& counter = Comp<Text>("/Hud/Keys");
    auto moveTo = [&](const char* path, Vector3 p) {
        Obj(path).transform().SetPosition(p);
        Frames(2);
    };

    // The crate has a collider but no Player tag, so it touches the key without collecting it.
    moveTo("/Crate", {0, 0, 0});
    EXPECT_EQ(counter.text, "0/1");
    EXPECT_TRUE(Obj("/Key").activeSelf());

    moveTo("/Player", {0, 0, 0});
    EXPECT_EQ(counter.text, "1/1");
    EXPECT_FALSE(Obj("/Key").activeSelf());
    EXPECT_EQ(Comp<Image>("/Hud/KeyIcon").sprite.Get(), picked.get());

    // A second pickup would write "1/1" again and look the same as no pickup. The marker text
    // makes any write visible.
    counter.text = "untouched";
    moveTo("/Buddy", {0, 0, 0});
    EXPECT_EQ(counter.text, "untouched") << "no key is left to find";
}

class RouteTest : public test::objectives::ObjectivesFixture {
protected:
    // Stray has the same components as T1 and T2 but is not in the guide's target list. The
    // destination is chosen by a zero-based index: distPoint 1 picks /Goal, and /Elsewhere is
    // there to expose a wrong choice.
    void LoadRoute() {
        auto target = [](const char* name, int x, int z) {
            return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" +
                   std::to_string(x) + ", 0, " + std::to_string(z) +
                   R"(]}, "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "TargetPassDetector"}]})";
        };
        // Two colliders on the player: both touch a target in the same step.
        LoadScene(R"({"objects": [
            {"name": "Player", "tag": "Player", "layer": 8, "components": [{"type": "BoxCollider"}],
             "children": [{"name": "Feet", "tag": "Player", "layer": 8, "components": [{"type": "BoxCollider",
                "center": [0, -0.2, 0]}]}]},
            )" + target("T1", 0, 10) +
                  ", " + target("T2", 10, 10) + ", " + target("Stray", 0, -10) + R"(,
            {"name": "Goal", "transform": {"position": [0, 0, 30]}},
            {"name": "Elsewhere", "transform": {"position": [100, 0, 0]}},
            {"name": "Guide", "components": [{"type": "NavigationManager", "arrow": "/Hud/Arrow",
                "playerTransform": "/Player", "targets": ["/T1", "/T2"], "disText": "/Hud/Distance#Text",
                "destinationPoint": ["/Elsewhere", "/Goal"], "distPoint": 1}]},
            {"name": "Hud", "children": [{"name": "Arrow"}, {"name": "Distance", "components": [{"type": "Text"}]}]}]})");
        // The guide needs a frame to set the arrow and the label for the first time.
        Frames(1);
    }
    NavigationManager& Nav() { return Comp<NavigationManager>("/Guide"); }
    std::string Label() { return Comp<Text>("/Hud/Distance").text; }
    // The arrow's turn about z, as the guide set it.
    void ExpectArrowZ(float z) {
        // The expected z is 180 plus the bearing atan2(x, z) to the goal: 0 degrees ahead gives
        // 180, and 90 degrees to the right gives 270. Comparing rotations by the angle between
        // them makes equal turns match even when written differently, such as 180 and -180.
        Quaternion want = Quaternion::Euler(0, 180, z);
        EXPECT_LT(Quaternion::Angle(Obj("/Hud/Arrow").transform().localRotation(), want), 0.1f) << "z " << z;
    }
    void MovePlayer(Vector3 p) {
        Obj("/Player").transform().SetPosition(p);
        Frames(2);
    }
};

TEST_F(RouteTest, TheArrowFollowsTheTargetsInOrderThenTheDestinationEachPassedOnce) {
    LoadRoute();
    EXPECT_TRUE(logs().Contains("Working"));
    ExpectArrowZ(180);  // straight ahead
    EXPECT_EQ(Label(), "10 m") << "the way to the target the arrow points at";

    MovePlayer({0, 0, 10});
    EXPECT_EQ(Nav().passTargerts, 1) << "two colliders passing at once advance the route once";
    EXPECT_EQ(logs().Count("Trigger  T1"), 1);
    // A passed target is removed from the world, so it cannot be passed again.
    EXPECT_EQ(world().Find("/T1"), nullptr);
    ExpectArrowZ(270);  // T2 lies to the right
    EXPECT_EQ(Label(), "10 m");

    MovePlayer({10, 0, 10});
    EXPECT_EQ(Nav().passTargerts, 2);
    // Every target passed: on to the destination, at (-10, 20) from here.
    ExpectArrowZ(180 + std::atan2(-10.0f, 20.0f) * Mathf::Rad2Deg);
    // The offset (-10, 20) is sqrt(500), about 22.36 long, and the bearing is about -26.6 degrees,
    // which puts the arrow near 153.4.
    EXPECT_EQ(Label(), "22 m");

    // This position lies on Stray, after both listed targets have been passed. The goal at z 30 is
    // then 40 units away.
    MovePlayer({0, 0, -10});
    EXPECT_EQ(Nav().passTargerts, 2) << "a target beyond the route's count changes nothing";
    ASSERT_NE(world().Find("/Stray"), nullptr);
    EXPECT_FALSE(Comp<TargetPassDetector>("/Stray").isNext);
    EXPECT_EQ(Label(), "40 m");
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(RouteTest, DistanceLabelsRoundHalvesToEven) {
    LoadScene(R"({"objects": [{"name": "A"}, {"name": "B"},
        {"name": "Meter", "components": [{"type": "DestinationDistanceCalculator", "startPoint": "/A",
            "endPoint": "/B", "dis": "./#Text"}, {"type": "Text"}]}]})");
    // The halves are exact in binary and the points differ along one axis, so these are true ties.
    // 2.5 goes down to 2 and 3.5 up to 4, while 2.4 and 2.6 show ordinary rounding to the nearest.
    for (auto [d, label] : {std::pair{0.0f, "0 m"}, std::pair{2.5f, "2 m"}, std::pair{3.5f, "4 m"},
                            std::pair{2.4f, "2 m"}, std::pair{2.6f, "3 m"}, std::pair{10.5f, "10 m"}}) {
        Obj("/B").transform().SetPosition({0, d, 0});
        Frames(1);
        EXPECT_EQ(Comp<Text>("/Meter").text, label) << d;
    }
}

TEST_F(RouteTest, TauntsDrawEachOfTheirThreeTriggers) {
    LoadScene(R"({"objects": [{"name": "Model", "components": [{"type": "Animator", "controller": ")" +
              TriggerController({"T2", "T3", "T4"}) + R"("}, {"type": "MissionObjectModelController"}]}]})");
    Animator& animator = Comp<Animator>("/Model");
    std::set<std::string> seen;
    // The choice is random, so the loop repeats until a miss is very unlikely. With even draws,
    // the chance that at least one of three states is absent after 40 tries is about 3 * (2/3)^40,
    // or 3 in 10 million.
    for (int i = 0; i < 40; ++i) {
        Comp<MissionObjectModelController>("/Model").TauntTriiger();
        Frames(1);
        for (const char* state : {"T2", "T3", "T4"})
            if (InState(animator, state)) seen.insert(state);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"T2", "T3", "T4"}));
}

}  // namespace
}  // namespace ss
