// Squads and the animation switch: the parts of an agent the game hands lists and switches to.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "framework/ai/ai_animation_switch.h"
#include "framework/ai/ai_squad_captain.h"
#include "framework/ai/ai_squad_follower.h"
#include "tests/framework/ai/ai_fixture.h"

namespace ss {
namespace {

// Checks how squads move, fight and break up, and how the animation switch turns an agent's state
// into animator parameters. The squad tests hand a captain its members, then follow the effect
// through positions, behaviour states and each follower's link to its captain. The switch tests
// write a small animator controller to a temporary folder, load an agent that uses it, and read
// back the animator's state after damage or after the switch is turned off and on.
class AiSquadTest : public test::AiFixture {
protected:
    // A captain that patrols from one end of the floor to the other, two members beside it, and a
    // player too far away to be seen.
    void SetUp() override {
        // With a sight range of 4, nobody notices the player in the far corner. The pause of 5
        // seconds keeps the captain resting at the end of its walk while the test measures.
        const std::string calm = R"("sightRange": 4, "idlePause": 5)";
        std::string follower = R"({"type": "AiSquadFollower"})";
        LoadScene(Scene(
            {Level(), Player(18, 18), R"({"name": "A", "transform": {"position": [-12, 0, 0]}})",
             R"({"name": "B", "transform": {"position": [12, 0, 0]}})",
             Agent("Captain", -12, 2, calm + R"(, "idleBehaviour": "Patrol", "patrolPoints": ["/B", "/A"])"),
             Agent("M1", -14, 4, calm + R"(, "idleBehaviour": "Wander")"),
             Agent("M2", -10, 4, calm + R"(, "idleBehaviour": "Wander")")}));
        for (const char* m : {"/M1", "/M2"}) world().AddComponent<AiSquadFollower>(Obj(m));
        world().AddComponent<AiSquadCaptain>(Obj("/Captain"));
        Frames(1);
    }
    AiSquadCaptain& captain() { return Comp<AiSquadCaptain>("/Captain"); }
    // Handing over the list also links the other way: each follower then reports this captain.
    void HandOver() { captain().SetMembers({&Comp<AiSquadFollower>("/M1"), &Comp<AiSquadFollower>("/M2")}); }
};

TEST_F(AiSquadTest, TheCaptainKeepsTheListItIsHandedAndItsMembersFollowIt) {
    HandOver();
    ASSERT_EQ(captain().members().size(), 2u);
    EXPECT_EQ(Comp<AiSquadFollower>("/M1").Captain(), &captain());
    EXPECT_EQ(Comp<AiSquadFollower>("/M2").Captain(), &captain());
    // The captain walks across the floor and rests there; its members come along and close up.
    Seconds(4);
    // At speed 4 the captain covers at most 16 of the 24 units in this time, so it is still under
    // way while its members are checked for following.
    EXPECT_GT(Obj("/Captain").transform().position().x, -2.0f);
    for (const char* m : {"/M1", "/M2"}) EXPECT_GT(Obj(m).transform().position().x, -6.0f) << m;
    Seconds(5);
    // The walk takes about 6 seconds, so after 9 the captain is about 3 seconds into its pause. If
    // it were elsewhere, the slots below would say nothing about closing up.
    ASSERT_LT(Distance("/Captain", "/B"), 1.0f);
    for (const char* m : {"/M1", "/M2"}) {
        SCOPED_TRACE(m);
        Vector3 slot = Comp<AiSquadFollower>(m).SlotPosition();
        Vector3 at = Obj(m).transform().position();
        // Heights are dropped so that only the distance along the floor counts.
        EXPECT_LT(Vector3::Distance({slot.x, 0, slot.z}, {at.x, 0, at.z}), 2.0f);
    }
}

TEST_F(AiSquadTest, AnAlertedCaptainBringsItsMembersIntoTheFight) {
    HandOver();
    // One point out of 10 alerts the captain without killing it. No frame runs before the checks,
    // so the alarm has to reach the members within this call.
    Obj("/Captain/Body").SendMessage("Damage", 1.0f);
    EXPECT_EQ(BehaviourOf("/Captain").state(), AiState::Engage);
    EXPECT_EQ(BehaviourOf("/M1").state(), AiState::Engage);
    EXPECT_EQ(BehaviourOf("/M2").state(), AiState::Engage);
}

TEST_F(AiSquadTest, MembersOfADeadCaptainGoTheirOwnWay) {
    HandOver();
    // The head doubles this to 200 against 10 health.
    Obj("/Captain/Head").SendMessage("Damage", 100.0f);
    // The death itself releases the followers, before another frame runs, so they are not left
    // pointing at a captain that is about to go.
    EXPECT_EQ(Comp<AiSquadFollower>("/M1").Captain(), nullptr);
    EXPECT_EQ(BehaviourOf("/M1").state(), AiState::Engage);  // the captain's death alerted them first
}

class AiAnimationSwitchTest : public test::AiFixture {
protected:
    // Controllers are named by relative path, so the root must be set before a scene is loaded.
    // The folder is a member and therefore already exists when this body runs.
    AiAnimationSwitchTest() { world().assets().SetContentRoot(dir.path()); }
    // The parameter list is up to the caller, but the transition to "Dead" is fixed and tests
    // "Die", so each list has to declare that trigger.
    void Load(const std::string& parameters, bool animatorEnabled = true) {
        dir.Write("controllers/agent.json", R"({"parameters": [)" + parameters + R"(],
            "layers": [{"defaultState": "Alive", "states": [{"name": "Alive", "clip": {"length": 1, "loop": true}},
                                                            {"name": "Dead", "clip": {"length": 1}}],
                        "transitions": [{"from": "Alive", "to": "Dead", "duration": 0,
                                         "conditions": [{"parameter": "Die", "mode": "if"}]}]}]})");
        // Starts with a comma because the fixture appends this text straight after the agent's
        // last component.
        std::string animator =
            std::string(R"(, {"type": "Animator", "controller": "controllers/agent.json", "enabled": )") +
            (animatorEnabled ? "true" : "false") + R"(}, {"type": "AiAnimationSwitch"})";
        LoadScene(
            Scene({Level(), Player(0, 10),
                   Agent("Enemy", 0, 0, R"("idleBehaviour": "Patrol")", R"("accuracy": 0)", 10, animator)}));
        // Gives the agent time to notice the player and open fire, which the first test relies on.
        // Its accuracy of 0 makes the shots miss.
        Seconds(1);
    }
    Animator& animator() { return Comp<Animator>("/Enemy"); }
    AiAnimationSwitch& animSwitch() { return Comp<AiAnimationSwitch>("/Enemy"); }
    test::TempDir dir;
};

constexpr const char* kAllParameters =
    R"({"name": "Speed", "type": "float"}, {"name": "Shoot", "type": "bool"}, {"name": "Die", "type": "trigger"})";

TEST_F(AiAnimationSwitchTest, DrivesTheBodyFromTheAgent) {
    Load(kAllParameters);
    // A precondition: "Shoot" can only be expected to be set while the gun really fires.
    ASSERT_TRUE(BehaviourOf("/Enemy").gun()->firing());
    EXPECT_TRUE(animator().GetBool("Shoot"));
    Obj("/Enemy/Head").SendMessage("Damage", 100.0f);
    // The animator needs a frame to act on the trigger; the transition has a duration of 0, so
    // "Dead" is current right after it.
    Frames(1);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

TEST_F(AiAnimationSwitchTest, ParametersTheControllerLacksAreLeftAlone) {
    // "Speed" and "Shoot" are left out. The switch must skip them without a logged complaint and
    // still set the one parameter that exists.
    Load(R"({"name": "Die", "type": "trigger"})");
    Obj("/Enemy/Head").SendMessage("Damage", 100.0f);
    Frames(1);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_FALSE(logs().Contains("no parameter"));
}

// A hit it lives through makes it flinch; after the lethal one it falls.
TEST_F(AiAnimationSwitchTest, AHitItLivesThroughFlinchesTheLethalOneFells) {
    // This controller replaces the one Load would write, as it needs a "Flinch" state. "Dead" can
    // be entered from any state, so a lethal hit would also cut a flinch short, and it does not
    // restart itself.
    dir.Write("controllers/agent.json", R"({"parameters": [{"name": "Die", "type": "trigger"},
        {"name": "Hit", "type": "trigger"}], "layers": [{"defaultState": "Alive", "states": [
            {"name": "Alive", "clip": {"length": 1, "loop": true}}, {"name": "Flinch", "clip": {"length": 0.4}},
            {"name": "Dead", "clip": {"length": 1}}],
        "transitions": [{"from": "Any", "to": "Dead", "canTransitionToSelf": false,
                         "conditions": [{"parameter": "Die", "mode": "if"}]},
                        {"from": "Alive", "to": "Flinch", "conditions": [{"parameter": "Hit", "mode": "if"}]},
                        {"from": "Flinch", "to": "Alive", "hasExitTime": true}]}]})");
    LoadScene(Scene({Level(), Player(0, 10),
                     Agent("Enemy", 0, 0, R"("idleBehaviour": "Patrol")", R"("accuracy": 0)", 10,
                           R"(, {"type": "Animator", "controller": "controllers/agent.json"},
                              {"type": "AiAnimationSwitch"})")}));
    Seconds(1);
    // Doubled by the head to 4, which leaves 6 of 10 health.
    Obj("/Enemy/Head").SendMessage("Damage", 2.0f);
    Frames(1);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Flinch"));
    // The flinch clip lasts 0.4 seconds and leaves on its exit time, so half a second brings the
    // agent back to "Alive".
    Seconds(0.5);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Alive"));
    Obj("/Enemy/Head").SendMessage("Damage", 100.0f);
    Seconds(0.5);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

// Switching it off holds the body still; on again, it moves again. An animator that content left
// off stays off: it is not the switch's to start.
TEST_F(AiAnimationSwitchTest, SwitchingItOffStopsTheAnimatorItDrives) {
    for (bool animatorOn : {true, false}) {
        SCOPED_TRACE(animatorOn ? "animator on" : "animator off");
        Restart();
        // Restart builds a new world, which does not have the content root set in the constructor.
        world().assets().SetContentRoot(dir.path());
        Load(kAllParameters, animatorOn);
        animSwitch().SetEnabled(false);
        // Holds in both passes: the animator is either stopped by the switch or was never on.
        EXPECT_FALSE(animator().enabled());
        animSwitch().SetEnabled(true);
        // Turning the switch back on restores what it found: an animator that was running runs
        // again, one loaded as disabled stays disabled.
        EXPECT_EQ(animator().enabled(), animatorOn);
    }
}

}  // namespace
}  // namespace ss
