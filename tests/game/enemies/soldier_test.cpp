/*
 * Runs the soldier enemy in small scenes written as JSON and checks what it decides, shoots and
 * leaves behind when it dies. A test loads a scene, lets some frames pass or sends a message, then
 * reads the outcome from the animator's flags, the agent's destination, the audio voices and the
 * damage recorded on the player. The first fixture builds a soldier by hand, with a stationary
 * agent unless a speed is given, so that thresholds can be set to the exact distance. The second
 * uses the game's own prefab and content and measures hits over game time.
 */
#include "game/enemies/soldier.h"

#include <gtest/gtest.h>

#include "enemies_fixture.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/fps/surface_identifier.h"

namespace ss::test::enemies {
namespace {

// The one transition leads to Dead on the Die trigger, so Run and Shoot change no state here and
// can be read as plain records of the last decision. The clips carry no events, which is why the
// tests send ShootEvent themselves.
constexpr const char* kSoldierController = R"({
    "parameters": [{"name": "Shoot", "type": "bool"}, {"name": "Run", "type": "bool"},
                   {"name": "IsFollow", "type": "bool"}, {"name": "Attack", "type": "bool"},
                   {"name": "Die", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "states": [
        {"name": "Run", "clip": {"length": 1, "loop": true}}, {"name": "Dead", "clip": {"length": 1}}],
      "transitions": [{"from": "Any", "to": "Dead", "canTransitionToSelf": false,
                       "conditions": [{"parameter": "Die", "mode": "if"}]}]}]})";

// Hand-built soldier and player, with accessors that look the component up on each call. That
// matters in the tests that restart and load again inside a loop, since a reference kept from one
// round would not belong to the next scene.
class SoldierTest : public EnemiesFixture {
protected:
    // A soldier at the origin looking for the player at `player`; `fields` are more Soldier fields
    // with a leading comma. The agent does not walk unless given a speed, so distances hold.
    void Load(Vector3 player, const std::string& fields = "", const std::string& walls = "",
              bool playerReceivesDamage = true, float speed = 0) {
        // The returned string is pasted into the Animator's "controller" field below, so it has to
        // exist before the scene text is put together.
        std::string controller = Controller("soldier", kSoldierController);
        LoadScene(
            Scene({Floor(walls),
                   R"({"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": )" +
                       Vec(player) + R"(}, "components": [
                {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2})" +
                       (playerReceivesDamage ? R"(, {"type": "Probe"})" : "") + R"(],
              "children": [{"name": "Eyes", "transform": {"position": [0, 1.6, 0]}}]})",
                   R"({"name": "Soldier", "components": [
                {"type": "NavMeshAgent", "speed": )" +
                       std::to_string(speed) + R"(}, {"type": "Animator", "controller": ")" + controller +
                       R"("}, {"type": "AudioSource", "playOnAwake": false},
                {"type": "Soldier", "health": 10, "Player": "/Player", "head": "./Head")" +
                       fields + R"(},
                {"type": "SurfaceIdentifier"},
                {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}],
              "children": [{"name": "Head", "transform": {"position": [0, 1.6, 0]}}]})"}));
        Frames(3);  // the agent is on the mesh
        // The sounds are set on the live component, after the scene has run. The death test later
        // picks out its voices by comparing their clip with deathSound.
        soldier().GunSound = Clip();
        soldier().deathSound = Clip(1);
    }
    Soldier& soldier() { return Comp<Soldier>("/Soldier"); }
    NavMeshAgent& agent() { return Comp<NavMeshAgent>("/Soldier"); }
    Animator& animator() { return Comp<Animator>("/Soldier"); }
    // Measured between the two roots in all three axes, so a small height offset from the mesh is
    // included. Tests derive their thresholds from this value and not from the nominal 8 or 15,
    // because they check behaviour at exact equality.
    float Distance() {
        return Vector3::Distance(Obj("/Player").transform().position(),
                                 Obj("/Soldier").transform().position());
    }
    // Whether the agent was last sent towards `where` (on the floor).
    bool HeadingFor(std::string_view where) {
        // Height is left out, since the destination lies on the mesh and the object's origin may
        // not. A soldier that stands has its own position as destination, so "/Soldier" here means
        // "told to stay".
        Vector3 d = agent().destination() - Obj(where).transform().position();
        return std::abs(d.x) < 0.3f && std::abs(d.z) < 0.3f;
    }
};

// At a distance equal to FollowDistance the soldier must stand, and with 0.01 more it must chase.
// AttackDistance 0 keeps shooting out of the decision.
TEST_F(SoldierTest, ChasesOnlyWhileThePlayerIsStrictlyNearerThanFollowDistance) {
    struct Case {
        float startFollow;  // the opposite decision is in force before the frame tested
        float margin;       // FollowDistance minus the distance
        bool chases;
    };
    // In the first case a follow distance of 100 makes the soldier chase from 15 m, then the limit
    // drops to the exact distance and it must stop. In the second, 0 keeps it standing until the
    // limit rises just above the distance.
    for (Case c : {Case{100, 0, false}, Case{0, 0.01f, true}}) {
        SCOPED_TRACE(c.margin);
        Restart();
        Load({0, 0, 15}, ", \"AttackDistance\": 0, \"FollowDistance\": " + std::to_string(c.startFollow));
        // Confirms the opposite decision really is in force; otherwise the check after the single
        // frame could pass without any change having happened.
        ASSERT_EQ(HeadingFor(c.chases ? "/Soldier" : "/Player"), true);
        soldier().FollowDistance = Distance() + c.margin;
        Frames(1);
        EXPECT_EQ(animator().GetBool("Run"), c.chases);
        EXPECT_TRUE(HeadingFor(c.chases ? "/Player" : "/Soldier"));
        EXPECT_FALSE(animator().GetBool("Shoot"));
    }
}

// AttackProbability 1 takes chance out, leaving distance to decide: margin 0 means equal and no
// shot, 0.01 means inside and shooting. Run is true in both cases, so the destination is what
// tells standing from chasing.
TEST_F(SoldierTest, StopsToShootOnlyStrictlyInsideAttackDistance) {
    for (float margin : {0.0f, 0.01f}) {
        SCOPED_TRACE(margin);
        Restart();
        Load({0, 0, 8}, R"(, "AttackProbability": 1)");
        soldier().AttackDistance = Distance() + margin;
        bool shoots = margin > 0;
        for (int frame = 0; frame < 10; ++frame) {
            Frames(1);
            ASSERT_EQ(animator().GetBool("Shoot"), shoots) << "frame " << frame;
            ASSERT_TRUE(animator().GetBool("Run"));
            ASSERT_TRUE(HeadingFor(shoots ? "/Soldier" : "/Player"))
                << "the shooter stands, the other chases";
        }
    }
}

// The wall is 6 m wide and spans heights 0 to 3 m at z = 4, so it covers the line from the head at
// 1.6 m to the player at z = 8. The speed of 3.5 lets the soldier walk, unlike in the other tests.
TEST_F(SoldierTest, APlayerBehindAWallIsChasedButNeverShot) {
    Load({0, 0, 8}, R"(, "AttackProbability": 1)",
         R"(, {"name": "Wall", "transform": {"position": [0, 1.5, 4]},
               "components": [{"type": "BoxCollider", "size": [6, 3, 0.5]}]})",
         true, 3.5f);
    // Shoot is checked in every frame with probability 1, so the run has to end before the walk
    // brings the player into view. A faster soldier or more frames could break this.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        ASSERT_FALSE(animator().GetBool("Shoot")) << "frame " << frame;
        ASSERT_TRUE(animator().GetBool("Run"));
    }
    EXPECT_TRUE(HeadingFor("/Player"));
    Vector3 walked = Obj("/Soldier").transform().position();
    // The soldier started at the origin, so its position is also its displacement; without the
    // height only ground covered counts.
    walked.y = 0;
    EXPECT_GT(walked.magnitude(), 1.0f) << "it walked on, round the wall";
}

// The two ends must be exact whatever the random draws give: 0 of 60 frames at probability 0 and
// 60 of 60 at probability 1.
TEST_F(SoldierTest, AttackProbabilityDecidesEveryFrameFromNeverToAlways) {
    for (float probability : {0.0f, 1.0f}) {
        SCOPED_TRACE(probability);
        Restart();
        Load({0, 0, 5}, ", \"AttackProbability\": " + std::to_string(probability));
        int shooting = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            shooting += animator().GetBool("Shoot");
        }
        EXPECT_EQ(shooting, probability > 0 ? 60 : 0);
    }
}

// Accuracy decides the hit but not the sound: 40 shots give 40 sounds at either end, with 0 hits
// at accuracy 0 and 40 at accuracy 1. A hit delivers DamagePoints unchanged.
TEST_F(SoldierTest, EachShotSoundsOnceAndHitsByHitAccuracy) {
    for (float accuracy : {0.0f, 1.0f}) {
        SCOPED_TRACE(accuracy);
        Restart();
        Load({0, 0, 5}, ", \"HitAccuracy\": " + std::to_string(accuracy) + R"(, "DamagePoints": 3)");
        // Taken as a baseline so that sounds started while loading are not counted as shots.
        int sounds = audio().starts();
        for (int shot = 0; shot < 40; ++shot)
            Obj("/Soldier").SendMessage("ShootEvent");  // as the clip's event
        EXPECT_EQ(audio().starts() - sounds, 40);
        const std::vector<float>& hits = Comp<Probe>("/Player").damage;
        EXPECT_EQ(hits.size(), accuracy > 0 ? 40u : 0u);
        for (float h : hits) EXPECT_EQ(h, 3);
    }
}

// The flash is created after the scene has run, sits three levels below the soldier and is
// inactive. The shot therefore has to find it late, at depth and while it is switched off.
TEST_F(SoldierTest, EachShotShowsTheGunsMuzzleFlash) {
    Load({0, 0, 5});
    GameObject* model = world().CreateGameObject("Model");
    model->transform().SetParent(&Obj("/Soldier").transform());
    GameObject* gun = world().CreateGameObject("Gun");
    gun->transform().SetParent(&model->transform());
    GameObject* flash = world().CreateGameObject("MuzzleFlash");
    flash->transform().SetParent(&gun->transform());
    flash->SetActive(false);
    Obj("/Soldier").SendMessage("ShootEvent");
    EXPECT_TRUE(flash->activeSelf());
    flash->SetActive(false);  // as its own timer does
    Obj("/Soldier").SendMessage("ShootEvent");
    EXPECT_TRUE(flash->activeSelf()) << "every shot shows it";
}

// Accuracy 1 makes the shot a hit, so the damage goes to a player that has no Probe to take it.
TEST_F(SoldierTest, AShotAtAPlayerWithNoDamageReceiverIsNoError) {
    Load({0, 0, 5}, R"(, "HitAccuracy": 1)", "", false);
    soldier().ShootEvent();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(logs().Errors().empty()) << logs().Errors().front();
}

// Health is 10 and the damage 20, so one message kills. The agent and the flags are checked before
// any frame runs, which means death has to change them at once; the animator state needs frames to
// follow.
TEST_F(SoldierTest, AfterDeathTheBodyLiesStillAndTracksNoOne) {
    Load({0, 0, 5});
    // At half speed the expected pitch is 0.5, which cannot be confused with a default pitch of 1.
    world().SetTimeScale(0.5);
    // Both flags are raised first, so finding them false afterwards proves that death cleared
    // them.
    animator().SetBool("IsFollow", true);
    animator().SetBool("Attack", true);
    Obj("/Soldier").SendMessage("Damage", 20.0f);  // the handler's own death sends "Die"
    EXPECT_FALSE(agent().enabled());
    EXPECT_FALSE(animator().GetBool("IsFollow"));
    EXPECT_FALSE(animator().GetBool("Attack"));
    int deathSounds = 0;
    for (const auto& [id, voice] : audio().voices())
        if (voice.clip == soldier().deathSound.shared()) {
            ++deathSounds;
            EXPECT_FLOAT_EQ(voice.pitch, 0.5f) << "pitched to the time scale";
        }
    EXPECT_EQ(deathSounds, 1);
    // The trigger is consumed when the animator updates, so the Dead state is reached only after
    // frames have run.
    Frames(2);
    EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_EQ(Obj("/Soldier").GetComponent<SurfaceIdentifier>(), nullptr);
    EXPECT_TRUE(Obj("/Soldier").activeSelf()) << "the body stays";

    // Nothing writes the decisions any more, and the corpse does not turn after the player.
    animator().SetBool("Run", true);
    Vector3 destination = agent().destination();
    Quaternion fell = Obj("/Soldier").transform().rotation();
    // The two positions lie on opposite sides of the body, so turning after the player would show
    // in at least one of them.
    for (Vector3 to : {Vector3{6, 0, -3}, Vector3{-5, 0, 0}}) {
        Obj("/Player").transform().SetPosition(to);
        Frames(3);
        EXPECT_LT(Quaternion::Angle(Obj("/Soldier").transform().rotation(), fell), 0.01f);
    }
    EXPECT_TRUE(animator().GetBool("Run"));
    EXPECT_EQ(agent().destination(), destination);
    EXPECT_FALSE(logs().Contains("SetDestination on a disabled")) << "no decision reaches the agent";
}

// Die is called directly in two states: the component disabled, or the whole object inactive.
// Neither may start a sound, switch off the agent or remove the SurfaceIdentifier.
TEST_F(SoldierTest, DieOnADisabledSoldierOrAnInactiveObjectDoesNothing) {
    for (bool deactivateObject : {false, true}) {
        SCOPED_TRACE(deactivateObject);
        Restart();
        Load({0, 0, 5});
        if (deactivateObject)
            Obj("/Soldier").SetActive(false);
        else
            soldier().SetEnabled(false);
        int sounds = audio().starts();
        soldier().Die();
        EXPECT_EQ(audio().starts(), sounds);
        EXPECT_TRUE(agent().enabled());
        EXPECT_NE(Obj("/Soldier").GetComponent<SurfaceIdentifier>(), nullptr);
        // Wakes the object in the inactive case and changes nothing in the other. The frames that
        // follow let the animator run, so a Die trigger left pending would show up as the Dead
        // state.
        Obj("/Soldier").SetActive(true);
        Frames(2);
        EXPECT_FALSE(animator().GetCurrentAnimatorStateInfo(0).IsName("Dead"));
        EXPECT_NE(Obj("/Soldier").GetComponent<SurfaceIdentifier>(), nullptr);
    }
}

// The first form asks whether the first thing hit belongs to the tagged player, so a miss is no
// sight. The second, with an offset, asks whether anything but the target is in the way, so a miss
// counts as sight.
TEST_F(SoldierTest, TheTwoSightTestsDifferOnAClearLine) {
    Load({0, 0, 8}, "",
         R"(, {"name": "Wall", "active": false, "transform": {"position": [0, 1.5, 4]},
               "components": [{"type": "BoxCollider", "size": [6, 3, 0.5]}]},
              {"name": "Mark", "transform": {"position": [5, 3, 0]}})");
    // The head at 1.6 m lies inside the soldier's own capsule, which reaches from 0 to 2 m. These
    // expectations hold only as long as that capsule does not count as a hit.
    Vector3 head = Obj("/Soldier/Head").transform().position();
    Transform& player = Obj("/Player").transform();
    Transform& eyes = Obj("/Player/Eyes").transform();
    Transform& mark = Obj("/Level/Mark").transform();  // the line to it meets nothing

    EXPECT_TRUE(Soldier::InLineOfSight(head, player)) << "the player's capsule is the first hit";
    EXPECT_TRUE(Soldier::InLineOfSight(head, eyes)) << "any object below the tagged root counts";
    EXPECT_FALSE(Soldier::InLineOfSight(head, mark)) << "nothing hit is no sight";
    EXPECT_TRUE(Soldier::InLineOfSight(head, mark, Vector3{})) << "a clear line is sight for the second form";
    EXPECT_TRUE(Soldier::InLineOfSight(head, player, Vector3{0, 1, 0}));
    EXPECT_FALSE(Soldier::InLineOfSight(head, eyes, Vector3{}))
        << "the second form wants the target itself at the root of what it hits";

    Obj("/Level/Wall").SetActive(true);
    EXPECT_FALSE(Soldier::InLineOfSight(head, player));
    EXPECT_FALSE(Soldier::InLineOfSight(head, player, Vector3{0, 1, 0}));
}

// The guard as the levels place it: the game's soldier prefab and its state machine.
class GuardTest : public EnemiesFixture {
protected:
    // A guard at the origin and a standing player `distance` m away who takes its hits; `fields`
    // are more Soldier fields with a leading comma.
    void Load(float distance, const std::string& fields = "", uint64_t seed = 1) {
        // The scene names its prefab by path, so the game content has to be in place before
        // LoadScene reads it. The seed makes a run's random draws repeatable.
        UseGameContent(seed);
        LoadScene(Scene({Floor(), StandingPlayer(distance),
                         R"({"name": "Guard", "prefab": "prefabs/enemies/soldier.json",
                "components": [{"type": "Soldier", "Player": "/Player")" +
                             fields + "}]}"}));
    }
    // Fetched anew on each call, so after another Load it reads the new player's list.
    const std::vector<float>& hits() { return Comp<Probe>("/Player").damage; }
    // Game seconds until the player was first hurt, at most `limit`.
    double SecondsToFirstHit(double limit) {
        // Hits are looked for between frames, so the result is exact to one frame. Without a hit
        // it returns about `limit`, which the caller's tighter bound then rejects.
        double start = world().time().time;
        while (hits().empty() && world().time().time - start < limit) Frames(1);
        return world().time().time - start;
    }
};

TEST_F(GuardTest, AGuardInSightHurtsAStandingPlayerWithinAFewSeconds) {
    // About a third of the shots hit: a run of misses may last a while, the average may not.
    double total = 0;
    // An average below 3 s over 12 runs allows 36 s in total: one unlucky run of 9 s still leaves
    // 27 s for the other eleven. Fixed seeds keep the outcome the same from run to run.
    const int runs = 12;
    for (int seed = 1; seed <= runs; ++seed) {
        SCOPED_TRACE(seed);
        Load(8, "", static_cast<uint64_t>(seed));
        double t = SecondsToFirstHit(20);
        EXPECT_LT(t, 10.0);
        total += t;
        EXPECT_TRUE(logs().Errors().empty()) << logs().Errors().front();
    }
    EXPECT_LT(total / runs, 3.0);
}

TEST_F(GuardTest, AGuardThatKeepsDrawingAttackKeepsFiring) {
    // Every shot hits here, so the hits count the shots. One shooting cycle of the content lasts
    // half a second: drawing attack every frame is a shot every 0.5 s, and the content's 0.4 still
    // gives a steady stream rather than a shot now and then.
    struct Case {
        // Drawn again and again during a cycle and not once per cycle, which is what the lower
        // bound for 0.4 rests on.
        float probability;
        size_t atLeast, atMost;  // shots in 20 s
    };
    // 20 s at 0.5 s a shot is 40 shots; 36 leaves room for the start and 41 for a shot on the
    // boundary. At 0.4, one draw per cycle would give about 16 shots, so the minimum of 24 tells a
    // steady stream from that.
    for (Case c : {Case{1.0f, 36, 41}, Case{0.4f, 24, 41}, Case{0.0f, 0, 0}}) {
        SCOPED_TRACE(c.probability);
        Load(8, R"(, "HitAccuracy": 1, "AttackProbability": )" + std::to_string(c.probability));
        Seconds(20);
        EXPECT_GE(hits().size(), c.atLeast);
        EXPECT_LE(hits().size(), c.atMost);
    }
}

}  // namespace
}  // namespace ss::test::enemies
