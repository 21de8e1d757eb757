/*
 * Plays short clips on a door object and checks the pose, the playing state and the events they
 * leave behind. The fixture writes one clip to a file and defines another inline in the scene,
 * then each test starts a clip and steps whole frames of 1/32 s, so a half-second clip takes
 * exactly 16 frames and poses can be worked out by hand. Events land in the recorder on the same
 * object. The last test loads broken clips instead and expects the scene load to fail.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace ss::test {
namespace {

class AnimationTest : public AnimFixture {
protected:
    void SetUp() override {
        // The clip file must exist before the scene that names it is loaded. It carries no name of
        // its own, and the tests play it as "open", after the file.
        dir.Write("controllers/clips/open.json", R"({"length": 0.5, "curves": [
            {"path": "Panel", "property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 3}]}],
            "events": [{"time": 0.5, "function": "Ping"}]})");
        // The panel starts at x = 4, a value the clip never animates, so a curve that overwrote
        // the whole position would show.
        LoadScene(R"({"objects": [{"name": "Door", "components": [
            {"type": "Animation", "playAutomatically": false, "clip": "controllers/clips/open.json",
             "clips": ["controllers/clips/open.json",
                       {"name": "spin", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Hit", "argument": 1}]}]},
            {"type": "Recorder"}],
            "children": [{"name": "Panel", "transform": {"position": [4, 0, 0]}}]}]})");
    }
    Animation& anim() { return Comp<Animation>("/Door"); }
    Recorder& rec() { return Comp<Recorder>("/Door"); }
    float panelY() { return Obj("/Door/Panel").transform().localPosition().y; }
};

TEST_F(AnimationTest, OnceClipEndsAtItsLengthHoldingItsLastPose) {
    Frames(3);
    EXPECT_FALSE(anim().isPlaying());  // playAutomatically is off
    ASSERT_TRUE(anim().Play("open"));
    // 8 frames are 0.25 s, half of the clip, so y is halfway from 0 to 3.
    Frames(8);
    EXPECT_TRUE(anim().IsPlaying("open"));
    EXPECT_NEAR(panelY(), 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(Obj("/Door/Panel").transform().localPosition().x, 4.0f);  // a y curve leaves x alone
    Frames(8);
    EXPECT_FALSE(anim().isPlaying());
    EXPECT_FALSE(anim().IsPlaying("open"));
    EXPECT_NEAR(panelY(), 3.0f, 1e-5);
    EXPECT_EQ(rec().Count("Ping"), 1);  // the event at the very end still fires
    // Running well past the end shows that the finished clip does not fire its last event again.
    Frames(20);
    EXPECT_EQ(rec().Count("Ping"), 1);
}

TEST_F(AnimationTest, LoopedClipKeepsPlayingAndAWrapModeCanLoopAOnceClip) {
    ASSERT_TRUE(anim().Play("spin"));
    Frames(64);  // 2 s: four passes
    EXPECT_TRUE(anim().IsPlaying("spin"));
    // The event sits at 0.25 s in each pass, so it fires at 0.25, 0.75, 1.25 and 1.75 s.
    EXPECT_EQ(rec().Count("Hit 1"), 4);

    ASSERT_TRUE(anim().Play("open", AnimationWrapMode::Loop));  // replaces spin
    EXPECT_FALSE(anim().IsPlaying("spin"));
    // 40 frames are 1.25 s, two and a half lengths; played once, the clip would have stopped after
    // 16.
    Frames(40);
    EXPECT_TRUE(anim().IsPlaying("open"));
    anim().Stop();
    EXPECT_FALSE(anim().isPlaying());
}

TEST_F(AnimationTest, UnknownClipIsReportedAndPlaysNothing) {
    EXPECT_FALSE(anim().Play("close"));
    EXPECT_FALSE(anim().isPlaying());
    EXPECT_TRUE(logs().Contains("Animation at /Door: no clip named \"close\"", LogLevel::Error));
}

TEST_F(AnimationTest, PlaysItsDefaultClipWheneverItIsEnabled) {
    anim().playAutomatically = true;
    Obj("/Door").SetActive(false);
    Obj("/Door").SetActive(true);
    EXPECT_TRUE(anim().IsPlaying("open"));
    Frames(16);
    EXPECT_FALSE(anim().isPlaying());
    // Switching the component alone restarts the clip too, not just switching its object.
    anim().SetEnabled(false);
    anim().SetEnabled(true);
    EXPECT_TRUE(anim().IsPlaying("open"));
}

TEST_F(AnimationTest, TimeScaleZeroFreezesIt) {
    anim().Play("open");
    Frames(4);
    world().SetTimeScale(0);
    Frames(30);
    // 4 frames are 0.125 s, a quarter of the clip, so y stays at 3 / 4 = 0.75 through the 30
    // frozen frames.
    EXPECT_NEAR(panelY(), 0.75f, 1e-5);
    EXPECT_TRUE(anim().isPlaying());
}

TEST_F(AnimationTest, BadClipsFailTheSceneLoad) {
    dir.Write("controllers/clips/bad.json", R"({"length": 1, "curves": [{"property": "position",
        "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 1, 0]}]}]})");
    struct Case {
        std::string clips;
        std::string message;
    };
    std::vector<Case> cases = {
        {R"([{"length": 1}])", "Animation.clips: [0]: an inline clip needs a name"},
        {R"(["controllers/clips/bad.json"])",
         "controllers/clips/bad.json: curves[0].keys[1]: keys must be in time order"},
        {R"([{"name": "x", "length": 1, "curves": [{"property": "colour", "keys": []}]}])",
         "curves[0].property: unknown property \"colour\""},
        {R"([{"name": "x", "length": 1, "events": [{"time": 0.5, "function": "F", "argument": [1]}]}])",
         "events[0].argument: expected a number, true/false or a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Json scene = AssetDatabase::ParseJson(
            R"({"objects": [{"name": "Prop", "components": [{"type": "Animation", "clips": )" + c.clips +
                "}]}]}",
            "scene");
        // Cleared for each case, so an error logged by an earlier one cannot satisfy the checks
        // below.
        logs().Clear();
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", scene));
        EXPECT_TRUE(logs().Contains("/Prop: Animation.clips: ", LogLevel::Error));
        EXPECT_TRUE(logs().Contains(c.message, LogLevel::Error)) << ::testing::PrintToString(logs().Errors());
    }
}

}  // namespace
}  // namespace ss::test
