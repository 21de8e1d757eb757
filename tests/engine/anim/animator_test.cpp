/*
 * Checks the animator by loading small controllers written inline as JSON, stepping the world a
 * fixed number of frames, and reading back the state, the log and the calls made by clip events.
 * LoadAnimator comes before the other helpers, which speak of the scene it loads. A frame lasts
 * dt, 1/32 s until a test changes it, so expected times are frame counts times dt, divided by the
 * clip length to give normalized time. The last test plays nothing: it checks that faulty
 * controllers stop a scene from loading.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace ss::test {
namespace {

// Idle loops; Fire plays once (calling Ping as it starts) and goes back to Idle at its end.
// Fire is reached from Any, so a trigger that were not consumed would restart it every frame.
constexpr const char* kGun = R"({
  "parameters": [{"name": "Shoot", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 0.5}],
  "layers": [{"defaultState": "Idle",
    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
               {"name": "Fire", "clip": {"length": 0.5, "events": [{"time": 0, "function": "Ping"}]}}],
    "transitions": [{"from": "Any", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "if"}]},
                    {"from": "Fire", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})";

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AnimatorTest : public AnimFixture {};

// A trigger stays set until a transition uses it up, unless it is reset first. The first part
// covers the reset: with no frame between the two calls, the state machine must not see the
// trigger at all.
TEST_F(AnimatorTest, TriggerTransitionIsTakenOnce) {
    LoadAnimator(kGun);
    Frames(2);
    EXPECT_TRUE(State().IsName("Idle"));
    animator().SetTrigger("Shoot");
    animator().ResetTrigger("Shoot");
    Frames(1);
    EXPECT_TRUE(State().IsName("Idle"));

    animator().SetTrigger("Shoot");
    Frames(1);
    EXPECT_TRUE(State().IsName("Fire"));
    Frames(4);
    EXPECT_TRUE(State().IsName("Fire"));
    // Five frames, not four: a transition without a duration gives Fire the whole frame in which
    // it is taken. 5/32 s of a 0.5 s clip is 0.3125.
    EXPECT_NEAR(State().normalizedTime, 5 * dt / 0.5, 1e-6);
    EXPECT_EQ(recorder().Count("Ping"), 1);

    Frames(11);  // Fire has had its 0.5 s
    EXPECT_TRUE(State().IsName("Idle"));
    Frames(20);
    EXPECT_TRUE(State().IsName("Idle"));
    EXPECT_EQ(recorder().Count("Ping"), 1);

    // A second shot must work like the first, including the event at time 0, which fires on
    // entering the state and not only once per load.
    animator().SetTrigger("Shoot");
    Frames(1);
    EXPECT_TRUE(State().IsName("Fire"));
    EXPECT_EQ(recorder().Count("Ping"), 2);
}

// The controller names neither a defaultState nor an exitTime, so the test also relies on the
// first state being the default and on the exit time being 1, the end of the clip.
TEST_F(AnimatorTest, ExitTimeHandsTheRestOfTheFrameToTheNextState) {
    LoadAnimator(R"({"layers": [{"states": [
        {"name": "Draw", "clip": {"length": 0.3}}, {"name": "Ready", "clip": {"length": 1, "loop": true}}],
        "transitions": [{"from": "Draw", "to": "Ready", "hasExitTime": true}]}]})");
    Frames(9);  // 0.28125 s
    EXPECT_TRUE(State().IsName("Draw"));
    Frames(1);  // 0.3125 s: 0.0125 s past the end of Draw
    EXPECT_TRUE(State().IsName("Ready"));
    // Ready lasts 1 s, so its normalized time equals the seconds carried over. Starting it at 0,
    // or giving it the full frame of 0.03125 s, would both miss the tolerance.
    EXPECT_NEAR(State().normalizedTime, 0.0125, 1e-5);
}

// On a looping clip an exit time below 1 comes round once per pass, here at 0.5, 1.5 and so on.
// The condition counts only when playback reaches such a point, so a condition that turns true in
// between has to wait.
TEST_F(AnimatorTest, ExitTimeWithConditionWaitsForTheNextPassOfALoop) {
    LoadAnimator(R"({"parameters": [{"name": "Halt", "type": "bool"}],
      "layers": [{"states": [{"name": "Run", "clip": {"length": 1, "loop": true}},
                             {"name": "Stop", "clip": {"length": 1}}],
        "transitions": [{"from": "Run", "to": "Stop", "hasExitTime": true, "exitTime": 0.5,
                         "conditions": [{"parameter": "Halt", "mode": "if"}]}]}]})");
    Frames(24);
    animator().SetBool("Halt", true);  // at 0.75, past this pass's exit point
    Frames(23);
    EXPECT_TRUE(State().IsName("Run"));
    // Normalized time counts whole passes too: 24 + 23 frames give 1.46875, not 0.46875.
    EXPECT_NEAR(State().normalizedTime, 47.0 / 32, 1e-6);
    Frames(1);  // 1.5
    EXPECT_TRUE(State().IsName("Stop"));
    // Frame 48 lands exactly on the exit point, so no time is left over for Stop.
    EXPECT_NEAR(State().normalizedTime, 0, 1e-6);
}

// Unlike a loop, a clip that plays once has no later pass to wait for. Its exit, once reached,
// stays open, and the condition is looked at on each following frame.
TEST_F(AnimatorTest, ClipThatDoesNotLoopHoldsUntilItsExitConditionHolds) {
    LoadAnimator(R"({"parameters": [{"name": "Go", "type": "int"}],
      "layers": [{"states": [{"name": "Aim", "clip": {"length": 0.25}}, {"name": "Shoot", "clip": {"length": 1}}],
        "transitions": [{"from": "Aim", "to": "Shoot", "hasExitTime": true,
                         "conditions": [{"parameter": "Go", "mode": "greater", "threshold": 2}]}]}]})");
    Frames(40);
    EXPECT_TRUE(State().IsName("Aim"));
    EXPECT_NEAR(State().normalizedTime, 40 * dt / 0.25, 1e-5);  // time runs on past the end
    // "greater" is strict: 2 does not pass a threshold of 2, while 3 does.
    animator().SetInteger("Go", 2);
    Frames(1);
    EXPECT_TRUE(State().IsName("Aim"));
    animator().SetInteger("Go", 3);
    Frames(1);
    EXPECT_TRUE(State().IsName("Shoot"));
}

// While a crossfade runs, the old state is still the current one and the new one is reported as
// next. They change places only when the duration is over.
TEST_F(AnimatorTest, CrossfadeKeepsTheSourceCurrentUntilItHasRun) {
    LoadAnimator(R"({"parameters": [{"name": "Move", "type": "bool"}],
      "layers": [{"states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
                             {"name": "Walk", "clip": {"length": 2, "loop": true}}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.25,
                         "conditions": [{"parameter": "Move", "mode": "if"}]}]}]})");
    animator().SetBool("Move", true);
    Frames(1);
    EXPECT_TRUE(animator().IsInTransition(0));
    EXPECT_TRUE(State().IsName("Idle"));
    EXPECT_TRUE(animator().GetNextAnimatorStateInfo(0).IsName("Walk"));
    // Walk moves on from the first frame of the fade: 1/32 s of its 2 s clip is 1/64.
    EXPECT_NEAR(animator().GetNextAnimatorStateInfo(0).normalizedTime, dt / 2, 1e-6);
    Frames(7);  // 0.25 s of crossfade
    EXPECT_FALSE(animator().IsInTransition(0));
    EXPECT_TRUE(State().IsName("Walk"));
    // Becoming current does not restart Walk. It keeps the eight frames it played during the fade,
    // 0.25 s of 2 s.
    EXPECT_NEAR(State().normalizedTime, 0.25 / 2, 1e-6);
}

TEST_F(AnimatorTest, CurrentStateReportsNameLengthAndTime) {
    // The clip file has to exist before LoadAnimator, because a controller whose clip cannot be
    // found fails to load.
    dir.Write("controllers/clips/walk.json", R"({"length": 0.8, "loop": true})");
    LoadAnimator(R"({"layers": [{"defaultState": "Walk", "states": [
        {"name": "Idle", "clip": {"length": 2}},
        {"name": "Walk", "clip": "controllers/clips/walk.json", "speed": 2}]}]})");
    Frames(4);  // 0.125 s at double speed
    AnimatorStateInfo s = State();
    EXPECT_TRUE(s.IsName("Walk"));
    // A layer without a name goes by "Base Layer", and a state answers to its short name as well
    // as to the one with the layer in front.
    EXPECT_TRUE(s.IsName("Base Layer.Walk"));
    EXPECT_FALSE(s.IsName("Idle"));
    // The length is the clip's own 0.8 s; the state's speed of 2 does not halve it. Speed shows in
    // the time instead: 0.125 s x 2 = 0.25 s, or 0.3125 of the clip.
    EXPECT_FLOAT_EQ(s.length, 0.8f);
    EXPECT_TRUE(s.loop);
    EXPECT_NEAR(s.normalizedTime, 0.25 / 0.8, 1e-6);

    // Play takes effect at once: the state is read back with no frame in between.
    animator().Play("Idle");
    EXPECT_TRUE(State().IsName("Idle"));
    EXPECT_FLOAT_EQ(State().length, 2.0f);
    Frames(8);
    animator().Play("Idle");  // already playing: goes on
    EXPECT_NEAR(State().normalizedTime, 0.125, 1e-6);
    // Given a start time, Play does move a state that is already playing. The time is normalized,
    // so 0.5 is 1 s into the 2 s clip.
    animator().Play("Idle", 0, 0.5f);
    EXPECT_NEAR(State().normalizedTime, 0.5, 1e-6);

    // An unknown state is logged and leaves the current one playing.
    animator().Play("Jump");
    EXPECT_TRUE(State().IsName("Idle"));
    EXPECT_TRUE(logs().Contains("no state \"Jump\" in controllers/test.json", LogLevel::Error));
}

TEST_F(AnimatorTest, SpeedParameterScalesTheStatesPlaybackAndItsExitTime) {
    // Walk plays at 2 x Pace; a negative pace stands it still rather than running it backwards.
    LoadAnimator(R"({"parameters": [{"name": "Pace", "type": "float", "default": 1}],
        "layers": [{"states": [{"name": "Walk", "clip": {"length": 1, "loop": true}, "speed": 2,
                                "speedParameter": "Pace"}, {"name": "Stop", "clip": {"length": 1}}],
                    "transitions": [{"from": "Walk", "to": "Stop", "hasExitTime": true, "exitTime": 3}]}]})");
    animator().SetFloat("Pace", 0.5f);
    Frames(16);  // 0.5 s at rate 1
    EXPECT_NEAR(State().normalizedTime, 0.5, 1e-5);
    // The reported speed is the product, 2 x 0.5, not the 2 written in the controller.
    EXPECT_FLOAT_EQ(State().speed, 1);
    animator().SetFloat("Pace", -3);
    Frames(8);
    EXPECT_NEAR(State().normalizedTime, 0.5, 1e-5);
    // Starting from 0.5, 26 frames reach 0.5 + 2.4375 = 2.9375, just short of 3. One more adds
    // 3/32 and gets to 3.03125, past the exit.
    animator().SetFloat("Pace", 1.5f);  // rate 3: the exit at 3 passes comes 2.5 passes later
    Frames(26);                         // 0.8125 s: 2.4375 passes
    EXPECT_TRUE(State().IsName("Walk"));
    Frames(1);
    EXPECT_TRUE(State().IsName("Stop"));
}

// Both layers animate the same Arm, but the upper one has a curve for position.y only. The base
// layer's x must therefore come through, which it would not if the upper layer wrote the whole
// vector.
TEST_F(AnimatorTest, EveryLayerRunsItsOwnStateMachine) {
    LoadAnimator(R"({"parameters": [{"name": "Shoot", "type": "trigger"}], "layers": [
        {"states": [{"name": "Walk", "clip": {"length": 1, "loop": true, "curves": [
            {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [1, 0, 0]}]}]}}]},
        {"name": "Upper", "states": [
            {"name": "Aim", "clip": {"length": 1, "loop": true}},
            {"name": "Fire", "clip": {"length": 1, "curves": [
                {"path": "Arm", "property": "position.y", "keys": [{"time": 0, "value": 5}]}]}}],
         "transitions": [{"from": "Aim", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "if"}]}]}]})",
                 R"({"name": "Arm"})");
    EXPECT_EQ(animator().layerCount(), 2);
    animator().SetTrigger("Shoot");
    Frames(2);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(1).IsName("Upper.Fire"));
    Vector3 arm = Obj("/Actor/Arm").transform().localPosition();  // the upper layer goes over the base one
    EXPECT_FLOAT_EQ(arm.x, 1.0f);
    EXPECT_FLOAT_EQ(arm.y, 5.0f);
    // A layer index out of range still gives back a state info that can be asked, one that does
    // not match the name; the error goes to the log.
    EXPECT_FALSE(animator().GetCurrentAnimatorStateInfo(2).IsName("Walk"));
    EXPECT_TRUE(logs().Contains("no layer 2 in controllers/test.json", LogLevel::Error));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndUnknownNamesAreReported) {
    LoadAnimator(kGun);
    EXPECT_FLOAT_EQ(animator().GetFloat("Speed"), 0.5f);
    animator().SetFloat("Speed", 2);
    EXPECT_FLOAT_EQ(animator().GetFloat("Speed"), 2.0f);
    animator().SetBool("Speed", true);  // wrong type: nothing changes
    EXPECT_FLOAT_EQ(animator().GetFloat("Speed"), 2.0f);
    animator().SetBool("Crouch", true);
    // Called twice on purpose: the count below shows that an unknown name is reported once, not on
    // each call, which would flood the log when done every frame.
    animator().SetBool("Crouch", true);
    EXPECT_TRUE(logs().Contains("SetBool on the float parameter \"Speed\"", LogLevel::Error));
    EXPECT_EQ(logs().Count("no parameter \"Crouch\" in controllers/test.json"), 1);
    EXPECT_TRUE(logs().Contains("Animator at /Actor"));
}

// The events are listed out of order, and "Say" sits exactly on the end of the clip, where one
// pass meets the next. It must fire there once per pass, neither lost nor doubled at the wrap.
TEST_F(AnimatorTest, ClipEventsFireAtTheirTimeOnEveryPass) {
    LoadAnimator(R"({"layers": [{"states": [{"name": "Loop", "clip": {"length": 0.5, "loop": true, "events": [
        {"time": 0.5, "function": "Say", "argument": "x"}, {"time": 0.25, "function": "Hit", "argument": 7},
        {"time": 0.3, "function": "Nobody"}]}}]}]})");
    // 7/32 s is 0.21875, one frame before the first event at 0.25.
    Frames(7);
    EXPECT_TRUE(recorder().calls.empty());
    Frames(25);  // to 1 s
    std::vector<std::pair<std::string, double>> got;
    // Comparing the times with == works because 1/32 and its multiples are exact in binary, and
    // the recorded events all fall on whole frames.
    for (auto& c : recorder().calls) got.emplace_back(c.what, c.time);
    std::vector<std::pair<std::string, double>> want = {
        {"Hit 7", 0.25}, {"Say x", 0.5}, {"Hit 7", 0.75}, {"Say x", 1.0}};
    EXPECT_EQ(got, want);
    // The event without a receiver comes up on both passes but is logged once.
    EXPECT_EQ(logs().Count("event \"Nobody\" of clip \"Loop\" has no receiver"), 1);

    recorder().calls.clear();
    dt = 1.0;  // one long frame spans two passes, and each event fires on both, in order
    Frames(1);
    // The frame runs from 1 s to 2 s. The "Say" at 1 s has already fired in the frame before,
    // which leaves 1.25, 1.5, 1.75 and 2.
    ASSERT_EQ(recorder().calls.size(), 4u);
    EXPECT_EQ(recorder().calls[0].what, "Hit 7");
    EXPECT_EQ(recorder().calls[1].what, "Say x");
    EXPECT_EQ(recorder().calls[2].what, "Hit 7");
}

// Two ways to stop time must behave alike: the state holds, no event fires, and a trigger set
// meanwhile is kept rather than used up or dropped.
TEST_F(AnimatorTest, NothingMovesWhileTimeStandsStill) {
    struct Case {
        const char* name;
        std::function<void(bool)> freeze;
    };
    // The lambdas ask for animator() when they are called. Each case loads a new one, so a
    // reference taken here would not be the animator under test.
    std::vector<Case> cases = {
        {"time scale 0", [this](bool on) { world().SetTimeScale(on ? 0 : 1); }},
        {"speed 0", [this](bool on) { animator().speed = on ? 0.0f : 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadAnimator(kGun);
        Frames(4);
        float before = State().normalizedTime;
        c.freeze(true);
        animator().SetTrigger("Shoot");
        Frames(20);
        EXPECT_TRUE(State().IsName("Idle"));
        EXPECT_FLOAT_EQ(State().normalizedTime, before);
        EXPECT_EQ(recorder().Count("Ping"), 0);
        // Besides resuming play, this puts the time scale back to 1 for the case that follows.
        c.freeze(false);
        Frames(1);  // the trigger set during the pause is taken now
        EXPECT_TRUE(State().IsName("Fire"));
        EXPECT_EQ(recorder().Count("Ping"), 1);
    }
}

// The world's time scale of 0 must not reach an animator in this mode: eight frames still give
// 8/32 s of the 1 s Idle clip.
TEST_F(AnimatorTest, UnscaledAnimatorPlaysOnWhileTheGameIsPaused) {
    LoadAnimator(kGun);
    animator().updateMode = AnimatorUpdateMode::UnscaledTime;
    world().SetTimeScale(0);
    Frames(8);
    EXPECT_NEAR(State().normalizedTime, 0.25, 1e-6);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndStartsOverWhenEnabledUnlessToldToKeepItsState) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeping state" : "starting over");
        LoadAnimator(kGun);
        animator().keepAnimatorStateOnDisable = keep;
        animator().SetTrigger("Shoot");
        Frames(4);
        ASSERT_TRUE(State().IsName("Fire"));
        animator().SetEnabled(false);
        Frames(10);
        // Disabling alone resets nothing; the state can still be read where it stopped.
        EXPECT_NEAR(State().normalizedTime, 4 * dt / 0.5, 1e-6);
        // Set while disabled, so the check below also shows that starting over happens on enabling
        // and puts parameters back to their defaults along with the state.
        animator().SetFloat("Speed", 3);
        animator().SetEnabled(true);
        EXPECT_EQ(State().IsName("Fire"), keep);
        EXPECT_FLOAT_EQ(animator().GetFloat("Speed"), keep ? 3.0f : 0.5f);
    }
}

// Curve paths are relative to the animated object, so "Door" is /Actor/Door. At 16 frames, half
// the clip, y is halfway to 2 and the rotation halfway to 90 degrees.
TEST_F(AnimatorTest, ClipCurveMovesAChildAndReportsAMissingOne) {
    LoadAnimator(R"({"layers": [{"states": [{"name": "Open", "clip": {"length": 1, "curves": [
        {"path": "Door", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
        {"path": "Door", "property": "rotation.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
        {"path": "Hinge", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}]}]})",
                 R"({"name": "Door", "transform": {"position": [5, 0, 0]}})");
    Frames(16);
    Transform& door = Obj("/Actor/Door").transform();
    EXPECT_NEAR(door.localPosition().y, 1.0f, 1e-5);
    // A curve on the whole position replaces the x of 5 that the scene gave the door; it is not
    // added to it.
    EXPECT_NEAR(door.localPosition().x, 0.0f, 1e-5);
    // Comparing the angle between the rotations avoids comparing components, where q and -q are
    // the same rotation but differ in sign.
    EXPECT_NEAR(Quaternion::Angle(door.localRotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.01f);
    Frames(32);  // held at the last key
    EXPECT_NEAR(door.localPosition().y, 2.0f, 1e-5);
    EXPECT_NEAR(Quaternion::Angle(door.localRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
    // The path is missing during all 48 frames, yet it is reported a single time.
    EXPECT_EQ(logs().Count("animates \"Hinge\", which is not below the object"), 1);
}

TEST_F(AnimatorTest, BadControllerFailsTheSceneLoadNamingFileAndPlace) {
    // Fragments without their outer braces, to be spliced into the controllers below. They are
    // sound in themselves, so each case fails for its own mistake alone.
    const std::string two =
        R"("states": [{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}}])";
    const std::string run = R"("parameters": [{"name": "Run", "type": "bool"}])";
    struct Case {
        std::string json;
        std::string message;
    };
    // Each message starts with the place inside the JSON, then says what is wrong there. The
    // misspelt "hasExitTme" is intended: an unknown key has to be an error, or a typing slip would
    // quietly drop a setting.
    std::vector<Case> cases = {
        {R"({"layers": [{"states": [{"name": "Idle"}]}]})",
         "layers[0].states[0]: state \"Idle\" has no clip"},
        {"{" + run + R"(, "layers": [{)" + two + R"(, "transitions": [{"from": "A", "to": "B",
            "conditions": [{"parameter": "Jump", "mode": "if"}]}]}]})",
         "layers[0].transitions[0].conditions[0].parameter: unknown parameter \"Jump\""},
        {R"({"layers": [{)" + two + R"(, "transitions": [{"from": "A", "to": "C", "hasExitTime": true}]}]})",
         "layers[0].transitions[0].to: unknown state \"C\""},
        {R"({"layers": [{"defaultState": "Z", )" + two + "}]}",
         "layers[0].defaultState: unknown state \"Z\""},
        {"{" + run + R"(, "layers": [{)" + two + R"(, "transitions": [{"from": "A", "to": "B",
            "conditions": [{"parameter": "Run", "mode": "greater", "threshold": 1}]}]}]})",
         "layers[0].transitions[0].conditions[0].mode: mode \"greater\" does not apply to the bool parameter "
         "\"Run\""},
        {R"({"layers": [{"states": [{"name": "A", "clip": "controllers/clips/none.json"}]}]})",
         "layers[0].states[0].clip: controllers/clips/none.json: file not found"},
        {R"({"layers": [{)" + two + R"(, "transitions": [{"from": "A", "to": "B", "hasExitTme": true}]}]})",
         "layers[0].transitions[0].hasExitTme: unknown key"},
        {R"({"layers": [{)" + two + R"(, "transitions": [{"from": "A", "to": "B"}]}]})",
         "layers[0].transitions[0]: a transition needs conditions or an exit time"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "function": "X"}]}}]}]})",
         "layers[0].states[0].clip.length: an event or key at 2"},
        {R"({"layers": []})", "layers: a controller needs at least one layer"},
        {"{" + run +
             R"(, "layers": [{"states": [{"name": "A", "clip": {"length": 1}, "speedParameter": "Run"}]}]})",
         "layers[0].states[0].speedParameter: \"Run\" is not a float parameter"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].message);
        // The number gives each case a file of its own, whose name is also part of the expected
        // message.
        std::string file = "controllers/bad" + std::to_string(i) + ".json";
        dir.Write(file, cases[i].json);
        Json scene = AssetDatabase::ParseJson(
            R"({"objects": [{"name": "Actor", "components": [{"type": "Animator", "controller": ")" + file +
                R"("}]}]})",
            "scene");
        // Clearing here makes sure that a match comes from this case and not from an earlier one.
        logs().Clear();
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", scene));
        // The full message leads from the object through the component's field and the file to the
        // place in it. Contains looks for a part of the text, so a case may give just the start of
        // its message.
        EXPECT_TRUE(logs().Contains("/Actor: Animator.controller: " + file + ": " + cases[i].message,
                                    LogLevel::Error))
            << ::testing::PrintToString(logs().Errors());
    }
}

}  // namespace
}  // namespace ss::test
