/*
 * Checks how damage handlers lose health, die after a delay and blast what is around them, and how
 * a separate explosion shares out its damage. Each test builds a small scene from JSON, then calls
 * Damage, sends it as a message or switches an explosion on. The fixture's probe and an agent
 * double record what reaches them. Health and recorded calls are checked at once, while pushes on
 * rigid bodies are checked after a few frames.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "fps_fixture.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/explosion.h"
#include "framework/fps/explosion_receiver.h"

namespace ss::test::fps {
namespace {

// An AI agent's health receiver as the framework sees it.
class FakeAgent : public Behaviour, public IExplosionReceiver {
public:
    // One entry for each call, so a test sees both the amounts and how often the agent was
    // reached.
    std::vector<float> explosions;
    std::vector<float> blastKills;
    void OnExplosionDamage(float damage, Vector3) override { explosions.push_back(damage); }
    void OnBlastKill(float damage) override { blastKills.push_back(damage); }
};

class FpsDamageTest : public FpsTest {
protected:
    FpsDamageTest() { world().registry().Register<FakeAgent>("FakeAgent"); }
};

struct DelayCase {
    float min, max;
};

TEST_F(FpsDamageTest, DeathSendsDieOnceAfterItsDelayInGameTime) {
    // Equal bounds fix the delay, while 1 to 2 leaves it open, so the checks below test a range
    // and not one value.
    for (DelayCase c : {DelayCase{0, 0}, DelayCase{1.5f, 1.5f}, DelayCase{1, 2}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        LoadScene(R"({"objects": [{"name": "Soldier", "components": [
            {"type": "DamageHandler", "health": 30, "minDeathDelay": )" +
                  std::to_string(c.min) + R"(, "maxDeathDelay": )" + std::to_string(c.max) +
                  R"(}, {"type": "DamageProbe"}]}]})");
        auto& handler = Comp<DamageHandler>("/Soldier");
        auto& probe = Comp<DamageProbe>("/Soldier");
        Frames(1);
        // Taken between frames just before the hits, so the measured delay starts at the time of
        // the deadly one.
        const double hitAt = world().time().time;
        // The message goes to both components of the soldier. The handler drops from 30 to 10,
        // which is not yet a death.
        handler.SendMessage("Damage", 20.0f);
        EXPECT_EQ(handler.health, 10);
        EXPECT_EQ(probe.dies, 0);
        handler.SendMessage("Damage", 40.0f);  // the handler takes it; the probe records it too
        EXPECT_TRUE(handler.isDead());
        // Longer than the longest delay of 2, so the first "Die" has been sent before the extra
        // hit.
        Seconds(2.5);
        handler.Damage(5);  // hits on a dead body send no second "Die"
        // Gives a second "Die" the time it would need to arrive; without this wait the count of 1
        // would prove little.
        Seconds(2.5);
        ASSERT_EQ(probe.dies, 1);
        double delay = probe.diedAt - hitAt;
        EXPECT_GE(delay, c.min - 1e-9);
        // The message goes out during a frame, so it can be late by up to one step; the 1e-9
        // absorbs rounding.
        EXPECT_LT(delay, c.max + dt + 1e-9);
    }
}

TEST_F(FpsDamageTest, BadSettingsAreReportedWithTheObject) {
    // No frame is run after this, so the reports have to be made while the scene loads. The
    // smallest delay of 3 is above the largest of 1, and the health limit is 0.
    LoadScene(R"({"objects": [{"name": "Prop", "components": [
        {"type": "DamageHandler", "maxHealth": 0, "minDeathDelay": 3, "maxDeathDelay": 1}]}]})");
    EXPECT_TRUE(logs().Contains("/Prop DamageHandler"));
    EXPECT_TRUE(logs().Contains("maxHealth must be above 0"));
    EXPECT_TRUE(logs().Contains("death delays"));
}

// The blast of a damage handler reaches agent colliders within 100 units, once per collider.
TEST_F(FpsDamageTest, OnlyHandlersSetUpAsExplosivesBlastNearbyAgents) {
    // Seen from the barrel at 10, the agent is 10 away and has two colliders, the crate is 5 away
    // and has no receiver, and Far is 190 away, beyond the 100 units.
    LoadScene(R"({"objects": [
        {"name": "Player", "components": [{"type": "DamageHandler"}, {"type": "SphereCollider"}]},
        {"name": "Barrel", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "DamageHandler", "explosiveRadius": 20, "damage": 30, "explosiveForce": 50},
                        {"type": "BoxCollider"}]},
        {"name": "Agent", "transform": {"position": [20, 0, 0]},
         "components": [{"type": "FakeAgent"}, {"type": "Rigidbody", "useGravity": false},
                        {"type": "BoxCollider"}, {"type": "SphereCollider", "radius": 0.7}]},
        {"name": "Far", "transform": {"position": [200, 0, 0]},
         "components": [{"type": "FakeAgent"}, {"type": "BoxCollider"}]},
        {"name": "Crate", "transform": {"position": [5, 0, 0]},
         "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}
    ]})");
    Frames(1);
    auto& agent = Comp<FakeAgent>("/Agent");
    // The agent is only 20 from the player, so distance is not what keeps it unharmed here.
    Comp<DamageHandler>("/Player").Damage(10);
    EXPECT_TRUE(agent.blastKills.empty());  // the player is no explosive

    Comp<DamageHandler>("/Barrel").Damage(10);
    // Two entries of the barrel's damage of 30, one for the box and one for the sphere on the same
    // agent.
    EXPECT_EQ(agent.blastKills, (std::vector<float>{30, 30}));
    EXPECT_TRUE(Comp<FakeAgent>("/Far").blastKills.empty());
    Frames(2);
    EXPECT_GT(Comp<Rigidbody>("/Agent").velocity().x, 0);        // pushed away from the barrel
    EXPECT_EQ(Comp<Rigidbody>("/Crate").velocity(), Vector3{});  // no receiver: left alone
}

TEST_F(FpsDamageTest, AnExplosionHurtsEachReceiverInItsRadiusOnceAndPushesBodies) {
    // With the blast at the origin and a radius of 4, the soldier at 2, its arm at 2.5 and the
    // agent at 3 are inside. The box of Outside begins at 5.5. Soldier and agent each offer two
    // colliders but have to count once.
    LoadScene(R"({"objects": [
        {"name": "Blast", "active": false, "components": [{"type": "Explosion", "radius": 4, "damage": 25, "force": 80}]},
        {"name": "Soldier", "transform": {"position": [2, 0, 0]},
         "components": [{"type": "DamageHandler"}, {"type": "BoxCollider"}],
         "children": [{"name": "Arm", "transform": {"position": [0.5, 0, 0]}, "components": [{"type": "BoxCollider"}]}]},
        {"name": "Agent", "transform": {"position": [0, 0, 3]},
         "components": [{"type": "FakeAgent"}, {"type": "BoxCollider"}, {"type": "SphereCollider"},
                        {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Outside", "transform": {"position": [0, 0, 6]},
         "components": [{"type": "DamageHandler"}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
    ]})");
    Frames(1);
    int hooked = 0;
    // Set before the blast is switched on, because the explosion runs inside that SetActive call.
    hooks().explosion = [&](Explosion& e) {
        ++hooked;
        // Counts receivers and not colliders: four colliders in range make two.
        EXPECT_EQ(e.reached(), 2);
    };
    Obj("/Blast").SetActive(true);
    // One share of 25 is taken from 100; a second one through the arm would leave 50.
    EXPECT_EQ(Comp<DamageHandler>("/Soldier").health, 75);
    EXPECT_EQ(Comp<FakeAgent>("/Agent").explosions, std::vector<float>{25});
    EXPECT_EQ(Comp<DamageHandler>("/Outside").health, 100);
    EXPECT_EQ(hooked, 1);
    // The push shows in the velocity only once physics has stepped.
    Frames(2);
    EXPECT_GT(Comp<Rigidbody>("/Agent").velocity().z, 0);
}

TEST_F(FpsDamageTest, TheExplosionHookRunsUnlessItsOwnSourcePlaysByItself) {
    struct Case {
        // JSON appended after the Explosion component, hence the leading comma.
        const char* source;
        int hooked;
    };
    // A source that does not play on awake leaves the hook in charge, just as having no source
    // does.
    for (Case c : {Case{"", 1}, Case{R"(, {"type": "AudioSource", "playOnAwake": false})", 1},
                   Case{R"(, {"type": "AudioSource", "playOnAwake": true})", 0}}) {
        SCOPED_TRACE(c.source);
        LoadScene(
            std::string(
                R"({"objects": [{"name": "Blast", "active": false, "components": [{"type": "Explosion"})") +
            c.source + "]}]}");
        int hooked = 0;
        hooks().explosion = [&](Explosion&) { ++hooked; };
        Obj("/Blast").SetActive(true);
        EXPECT_EQ(hooked, c.hooked);
    }
}

}  // namespace
}  // namespace ss::test::fps
