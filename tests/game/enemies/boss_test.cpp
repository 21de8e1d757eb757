/*
 * Covers two bosses: one that walks and shoots, and a robot that dissolves after its death. The
 * walking boss is tested first with a small hand-written state machine and an agent of zero speed,
 * so that distances hold and a single frame's decision can be read from the log, the agent's
 * destination and the animator state. It is then tested with the game's own prefab over several
 * seconds. The robot's tests set the health of a separate agent object and follow the chain from
 * there: collider off, animator on, animation event, dissolve steps. Most checks depend on
 * clearing the log or reading a value just before the frame under test.
 */
#include <gtest/gtest.h>

#include "enemies_fixture.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/mesh_renderer.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/surface_identifier.h"
#include "game/enemies/boss_ai_script.h"
#include "game/enemies/robotic_boss_wrapper.h"

namespace ss::test::enemies {
namespace {

// Besides the boss's own transitions, each trigger set in the state it names leaves that state, so
// a trigger that should not have been set shows.
constexpr const char* kBossController = R"({
    "parameters": [{"name": "Walk", "type": "trigger"}, {"name": "Idle", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true}}, {"name": "Walk", "clip": {"length": 1, "loop": true}}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Idle", "mode": "if"}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "if"}]},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Idle", "mode": "if"}]}]}]})";

// Loads the boss with the player at a chosen place and offers short ways to ask for its animator
// state, distance and destination.
class BossTest : public EnemiesFixture {
protected:
    // The boss at the origin, the player at `player`; `fields` are more BossAIScript fields with a
    // leading comma. The agent does not walk, so distances hold.
    void Load(Vector3 player, const std::string& fields = "", const std::string& walls = "") {
        // The controller must exist before the scene is loaded, because the scene text refers to
        // it by the returned name.
        std::string controller = Controller("boss", kBossController);
        LoadScene(Scene({Floor(walls),
                         R"({"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": )" +
                             Vec(player) + R"(}, "components": [
                {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}, {"type": "Probe"}]})",
                         R"({"name": "Boss", "components": [
                {"type": "NavMeshAgent", "speed": 0}, {"type": "Animator", "controller": ")" +
                             controller + R"("}, {"type": "AudioSource", "playOnAwake": false},
                {"type": "BossAIScript", "health": 10, "Player": "/Player")" +
                             fields + R"(}, {"type": "SurfaceIdentifier"}]})"}));
        // The boss has already made decisions and logged them by the time Load returns, so a test
        // of one frame's output has to clear the log first.
        Frames(3);
        boss().deathSound = Clip(1);
    }
    BossAIScript& boss() { return Comp<BossAIScript>("/Boss"); }
    NavMeshAgent& agent() { return Comp<NavMeshAgent>("/Boss"); }
    bool In(std::string_view state) {
        return Comp<Animator>("/Boss").GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    float Distance() {
        return Vector3::Distance(Obj("/Player").transform().position(), Obj("/Boss").transform().position());
    }
    bool HeadingFor(std::string_view where) {
        // Height is left out, and 0.3 m of play is allowed on the ground.
        Vector3 d = agent().destination() - Obj(where).transform().position();
        return std::abs(d.x) < 0.3f && std::abs(d.z) < 0.3f;
    }
};

TEST_F(BossTest, WalksAtExactlyFollowDistanceAndIdlesBeyondIt) {
    struct Case {
        // Starting at 0 has the boss idle and starting at 100 has it walking, so the frame under
        // test must change the state and can't pass by leaving it alone.
        float startFollow;  // the other decision is in force before the frame tested
        float margin;       // FollowDistance minus the distance
        bool walks;
    };
    for (Case c : {Case{0, 0, true}, Case{100, -0.01f, false}}) {
        SCOPED_TRACE(c.walks);
        Restart();
        Load({0, 0, 15}, R"(, "AttackDistance": 0, "FollowDistance": )" + std::to_string(c.startFollow));
        Frames(1);  // the state machine takes the trigger of the first frames
        ASSERT_TRUE(In(c.walks ? "Idle" : "Walk"));
        float d = Distance();
        // Derived from the measured distance, so a margin of 0 makes the two floats exactly equal
        // and tests the inclusive limit. A margin of -0.01 puts the limit just short of the
        // player, about 14.99 against 15.
        boss().FollowDistance = d + c.margin;
        logs().Clear();
        Frames(1);
        EXPECT_EQ(boss().dist, d);
        EXPECT_TRUE(HasLine(c.walks ? "W" : "I"));
        EXPECT_FALSE(HasLine(c.walks ? "I" : "W"));
        EXPECT_TRUE(HasLine(c.walks ? "Follow True Shoot False" : "Follow False Shoot False"));
        // An idling boss is sent to its own position. It stands still for that reason, and the
        // agent is not marked as stopped, as the next check shows.
        EXPECT_TRUE(HeadingFor(c.walks ? "/Player" : "/Boss"));
        EXPECT_FALSE(agent().isStopped());
        EXPECT_TRUE(In(c.walks ? "Walk" : "Idle")) << "the trigger was set and taken";
    }
}

TEST_F(BossTest, StopsToShootOnlyAtAPlayerItCanSee) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall);
        Restart();
        // A probability of 1 takes chance out of the decision to shoot, which leaves the wall
        // halfway to the player as the only difference between the two runs.
        Load({0, 0, 8}, R"(, "AttackProbability": 1)",
             wall ? R"(, {"name": "Wall", "transform": {"position": [0, 1.5, 4]},
                         "components": [{"type": "BoxCollider", "size": [6, 3, 0.5]}]})"
                  : "");
        logs().Clear();
        Frames(1);
        // Following is decided in both runs, since the player is near enough. Only the shooting
        // part depends on the line of sight.
        EXPECT_TRUE(HasLine(wall ? "Follow True Shoot False" : "Follow True Shoot True"));
        EXPECT_TRUE(HeadingFor(wall ? "/Player" : "/Boss")) << "standing replaces the walk of the same frame";
    }
}

TEST_F(BossTest, AShotFiresOnlyAtAPlayerInSightWithinAttackDistance) {
    struct Case {
        const char* what;
        float distance;
        bool wall;
        bool fires;
    };
    for (Case c : {Case{"in sight and reach", 5, false, true}, Case{"behind a wall", 8, true, false},
                   Case{"beyond AttackDistance", 12, false, false}}) {
        SCOPED_TRACE(c.what);
        Restart();
        // HitAccuracy 1 makes a permitted shot land, so the damage list counts shots exactly.
        // FollowDistance 0 keeps the boss from setting out to walk.
        Load({0, 0, c.distance}, R"(, "HitAccuracy": 1, "AttackDistance": 10, "FollowDistance": 0)",
             c.wall ? R"(, {"name": "Wall", "transform": {"position": [0, 1.5, 3]},
                           "components": [{"type": "BoxCollider", "size": [6, 3, 0.5]}]})"
                    : "");
        boss().GunSound = Clip();
        int sounds = audio().starts();
        // No frame runs between the five events, so the boss's position and the player's stay the
        // same for all of them.
        for (int shot = 0; shot < 5; ++shot) Obj("/Boss").SendMessage("ShootEvent");  // as the clip's event
        EXPECT_EQ(audio().starts() - sounds, c.fires ? 5 : 0);
        EXPECT_EQ(Comp<Probe>("/Player").damage.size(), c.fires ? 5u : 0u);
    }
}

TEST_F(BossTest, EachTriggerIsSetOnlyOutsideItsOwnState) {
    Load({0, 0, 15}, R"(, "FollowDistance": 0)");
    // With the agent off, the boss makes no decisions of its own, and the triggers seen below come
    // from the direct calls alone.
    agent().SetEnabled(false);  // the boss's own update stands still
    ASSERT_TRUE(In("Idle"));

    logs().Clear();
    boss().TriggerIdle();  // already idle
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    // A refused trigger leaves the line "Idle_ " and a trigger really set leaves "Idle", so the
    // log tells the two apart even where the state doesn't change.
    EXPECT_TRUE(HasLine("Idle_ "));
    EXPECT_FALSE(HasLine("Idle"));

    boss().TriggerWalk();
    Frames(1);
    EXPECT_TRUE(In("Walk"));
    // A Walk trigger set here would be taken by the controller's extra transition and put the boss
    // back into Idle.
    boss().TriggerWalk();  // already walking
    Frames(1);
    EXPECT_TRUE(In("Walk"));

    logs().Clear();
    boss().TriggerIdle();
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(HasLine("Idle"));
}

TEST_F(BossTest, DeathStopsTheBossButSetsNoAnimation) {
    Load({0, 0, 5});
    Frames(2);
    // The state is noted and not assumed, because the test is about death leaving it as it was,
    // whichever it is.
    bool walking = In("Walk");
    // 20 points against a health of 10 kill at once, and the agent is off before any further
    // frame.
    Obj("/Boss").SendMessage("Damage", 20.0f);
    EXPECT_FALSE(agent().enabled());
    bool sounded = false;
    // The death sound is recognised by being the same clip object that Load assigned, so other
    // sounds playing at the time don't count.
    for (const auto& [id, voice] : audio().voices()) sounded |= voice.clip == boss().deathSound.shared();
    EXPECT_TRUE(sounded);
    logs().Clear();
    Frames(3);
    EXPECT_FALSE(HasLine("W")) << "no more decisions";
    EXPECT_EQ(In("Walk"), walking);
    // Death takes the surface component off the body, but the body itself stays in the scene and
    // active.
    EXPECT_EQ(Obj("/Boss").GetComponent<SurfaceIdentifier>(), nullptr);
    EXPECT_TRUE(Obj("/Boss").activeSelf());
}

// The shooting clip keeps calling its event on the dead body's stance; those shots must not land.
TEST_F(BossTest, ADeadBossHoldsItsFire) {
    // The same distance, accuracy and reach let shots land on a living boss, so the empty damage
    // list can only come from its death.
    Load({0, 0, 5}, R"(, "HitAccuracy": 1, "AttackDistance": 10, "FollowDistance": 0)");
    Obj("/Boss").SendMessage("Damage", 20.0f);
    for (int shot = 0; shot < 5; ++shot) Obj("/Boss").SendMessage("ShootEvent");
    EXPECT_TRUE(Comp<Probe>("/Player").damage.empty());
}

TEST_F(BossTest, DieOnADisabledBossOrAnInactiveObjectDoesNothing) {
    for (bool deactivateObject : {false, true}) {
        SCOPED_TRACE(deactivateObject);
        Restart();
        Load({0, 0, 5});
        if (deactivateObject)
            Obj("/Boss").SetActive(false);
        else
            boss().SetEnabled(false);
        int sounds = audio().starts();
        // Die is called directly, past the damage handling, so its own check for a disabled
        // component or an inactive object is what gets tested.
        boss().Die();
        EXPECT_EQ(audio().starts(), sounds);
        EXPECT_TRUE(agent().enabled());
        // A component removed by Die might only be gone after a frame, so one has to pass before
        // looking for it.
        Frames(1);
        EXPECT_NE(Obj("/Boss").GetComponent<SurfaceIdentifier>(), nullptr);
    }
}

TEST_F(BossTest, ShotsHitByHitAccuracy) {
    Load({0, 0, 5}, R"(, "HitAccuracy": 1, "DamagePoints": 4)");
    boss().GunSound = Clip();
    int sounds = audio().starts();
    for (int shot = 0; shot < 10; ++shot) Obj("/Boss").SendMessage("ShootEvent");
    EXPECT_EQ(audio().starts() - sounds, 10);
    // The comparison covers both the number of hits and their size: ten entries of exactly
    // DamagePoints.
    EXPECT_EQ(Comp<Probe>("/Player").damage, std::vector<float>(10, 4.0f));
}

// The walking boss as the levels place it: the game's boss prefab and its state machine.
class ContentBossTest : public EnemiesFixture {
protected:
    // The boss near one edge of the floor, a standing player `distance` m away; every shot of the
    // boss hits.
    void Load(float distance, const std::string& fields = "") {
        // Has to come before the load, because the scene names the boss prefab by its path in the
        // game's content.
        UseGameContent();
        // The boss stands at z = -20, so a distance of 36 puts the player at z = 16.
        LoadScene(Scene({Floor(), StandingPlayer(distance - 20),
                         R"({"name": "Boss", "prefab": "prefabs/enemies/boss.json",
                "transform": {"position": [0, 0, -20]},
                "components": [{"type": "BossAIScript", "Player": "/Player", "HitAccuracy": 1)" +
                             fields + "}]}"}));
    }
    size_t hits() { return Comp<Probe>("/Player").damage.size(); }
    float Distance() {
        return Vector3::Distance(Obj("/Player").transform().position(), Obj("/Boss").transform().position());
    }
};

TEST_F(ContentBossTest, NearThePlayerItStopsAndShoots) {
    Load(6);
    Seconds(10);
    EXPECT_GE(hits(), 6u) << "about one shot a second and more";
    // The boss starts 6 m away. Had it kept walking for ten seconds it would have closed in on the
    // player.
    EXPECT_GT(Distance(), 4.0f) << "it stood to shoot rather than walk up to the player";
    EXPECT_TRUE(logs().Errors().empty()) << logs().Errors().front();
}

TEST_F(ContentBossTest, FarFromThePlayerItFollowsWithoutShooting) {
    struct Case {
        float distance;
        std::string fields;
        bool follows;
    };
    // Beyond AttackDistance; the last is beyond a FollowDistance that leaves the boss standing.
    for (const Case& c :
         {Case{20, "", true}, Case{36, "", true}, Case{36, R"(, "FollowDistance": 30)", false}}) {
        SCOPED_TRACE(c.distance);
        SCOPED_TRACE(c.fields);
        Load(c.distance, c.fields);
        // Read from the loaded component, so the test follows whatever reach the prefab and the
        // scene give it.
        const float reach = Comp<BossAIScript>("/Boss").AttackDistance;
        float closest = Distance();
        for (int frame = 0; frame < 8 * 60; ++frame) {
            Frames(1);
            closest = std::min(closest, Distance());
            // A boss that follows gets into range sooner or later and may then shoot. Hits are
            // therefore ruled out only as long as it has not come within half a metre of its
            // reach.
            if (closest > reach + 0.5f) {
                ASSERT_EQ(hits(), 0u) << "a shot from " << closest << " m";
            }
        }
        // From 20 m the boss must get below 15 m to count as following, while a standing one may
        // drift by less than half a metre.
        if (c.follows)
            EXPECT_LT(closest, c.distance - 5) << "it walked towards the player";
        else
            EXPECT_GT(closest, c.distance - 0.5f) << "it stood";
    }
}

// ---------------------------------------------------------------- the robot boss

constexpr const char* kRobotController = R"({
    "parameters": [{"name": "Die", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "states": [
        {"name": "Stand", "clip": {"length": 1, "loop": true}},
        {"name": "Dying", "clip": {"length": 2, "events": [{"time": 0.5, "function": "StartDissolving"}]}}],
      "transitions": [{"from": "Any", "to": "Dying", "canTransitionToSelf": false,
                       "conditions": [{"parameter": "Die", "mode": "if"}]}]}]})";

// Sets up the robot and, apart from it, the agent whose health it watches. The dissolve material
// exists twice, as the wrapper's m_ and in the renderer's second slot, and the tests compare both.
class RobotTest : public EnemiesFixture {
protected:
    void SetUp() override {
        std::string controller = Controller("robot", kRobotController);
        // The progress starts at 0.3 in both places, so finding 1 after the first frame proves
        // that the wrapper set it. The animator starts disabled and has to be switched on by the
        // death.
        LoadScene(Scene({R"({"name": "Agent", "components": [{"type": "AiHealth", "health": 10}]})",
                         R"({"name": "Body", "components": [
                {"type": "Animator", "enabled": false, "controller": ")" +
                             controller + R"("},
                {"type": "CapsuleCollider", "radius": 0.5, "height": 2},
                {"type": "RoboticBossWrapper", "m_": {"shader": "Dissolve", "floats": {"_Progress": 0.3}},
                 "capsuleCol": ".", "enemyController": "/Agent"}],
              "children": [{"name": "Shell", "components": [{"type": "MeshRenderer", "materials": [
                  {"shader": "Standard"}, {"shader": "Dissolve", "floats": {"_Progress": 0.3}}]}]}]})"}));
        Frames(1);
    }
    // The dissolve material as the renderer draws it.
    float drawn() { return Comp<MeshRenderer>("/Body/Shell").materials[1].GetFloat("_Progress"); }
    RoboticBossWrapper& robot() { return Comp<RoboticBossWrapper>("/Body"); }
    CapsuleCollider& capsule() { return Comp<CapsuleCollider>("/Body"); }
    Animator& animator() { return Comp<Animator>("/Body"); }
    float progress() { return robot().m_.GetFloat("_Progress"); }
};

TEST_F(RobotTest, DiesOnceAndThenDissolvesFromWholeToGone) {
    EXPECT_EQ(progress(), 1) << "whole from the start";
    EXPECT_EQ(drawn(), 1);
    Frames(5);
    EXPECT_TRUE(capsule().enabled());
    EXPECT_FALSE(animator().enabled());

    // Nothing damages the robot itself. It learns of its death by looking at this health in the
    // next frame.
    Comp<AiHealth>("/Agent").health = -1;
    Frames(1);
    EXPECT_FALSE(capsule().enabled());
    EXPECT_TRUE(animator().enabled());
    EXPECT_TRUE(robot().isOnce);
    // Health below zero on later frames starts nothing again.
    capsule().SetEnabled(true);
    // The collider was switched back on as a marker: a second death would switch it off again.
    for (float h : {-5.0f, -20.0f}) {
        Comp<AiHealth>("/Agent").health = h;
        Frames(1);
    }
    EXPECT_TRUE(capsule().enabled());
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dying"));

    // The death animation starts the dissolve; it steps every 0.01 s, so every frame here.
    Seconds(0.6);
    // The event comes 0.5 s into the death animation, so after 0.6 s the dissolve has begun but is
    // far from finished.
    float partway = progress();
    EXPECT_LT(partway, 1);
    EXPECT_GT(partway, 0);
    EXPECT_EQ(drawn(), partway) << "the body on screen dissolves";
    Seconds(2.5);
    EXPECT_LE(progress(), 0);
    EXPECT_EQ(drawn(), progress());
    // One line is logged for each step, and about a hundred steps take the progress from 1 to 0.
    // The upper bound leaves room for one more step, should the float sum stop just above zero.
    int steps = LinesOf("Disolving");
    EXPECT_GE(steps, 100);
    EXPECT_LE(steps, 101);
    Frames(10);
    EXPECT_EQ(LinesOf("Disolving"), steps) << "the routine has ended";
}

TEST_F(RobotTest, AnAgentGoneBeforeItsHealthWasSeenHasDied) {
    // The health was still 10 when the agent vanished, so its absence alone has to count as death.
    world().Destroy(&Obj("/Agent"));
    Frames(2);
    EXPECT_FALSE(capsule().enabled());
    EXPECT_TRUE(animator().enabled());
}

TEST_F(RobotTest, DeactivatingADissolvingRobotMakesItsMaterialWholeAgain) {
    // Zero already counts as dead, not only a value below it.
    Comp<AiHealth>("/Agent").health = 0;
    Seconds(0.8);
    ASSERT_LT(progress(), 1);
    // The material is whole again as part of the deactivation itself, with no frame in between.
    Obj("/Body").SetActive(false);
    EXPECT_EQ(progress(), 1);
    EXPECT_EQ(drawn(), 1);
    // Activating the body again must not resume the interrupted dissolve, so the progress has to
    // stay at 1 over these frames.
    Obj("/Body").SetActive(true);
    Frames(10);
    EXPECT_EQ(progress(), 1) << "the dissolve ended with the deactivation";
}

}  // namespace
}  // namespace ss::test::enemies
