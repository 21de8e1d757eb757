// The damage entry and the death sequence, with the game's hooks replaced by recording doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/nav/nav_mesh_agent.h"
#include "tests/framework/ai/ai_fixture.h"

namespace ss {
namespace {

using Journal = std::vector<std::string>;

// Sends damage into agents through their hit boxes, by direct calls and through explosion
// receivers, then checks what the death sequence did and in which order. The hooks and each
// agent's death probe write to one shared journal, so messages, kills and removals can be compared
// as a single list. Tests of the game's sequence install the hooks before any damage is dealt; one
// test leaves them out to see the package's own death. The single-count suite reuses the fixture
// with a table of damage patterns.
class AiDeathTest : public test::AiFixture {
protected:
    void SetUp() override {
        LoadScene(Scene({Level(), Player(0, 15), Agent("Enemy", 0, 0), Agent("Other", 5, 0)}));
        Frames(2);
        // Without a journal the probes would only count, and the place of the death message among
        // the hooks would be lost.
        for (const char* name : {"/Enemy", "/Other"}) Comp<test::DeathProbe>(name).journal = &journal;
    }

    // The game's death sequence as it will fill the hooks: its own death check around the
    // package's steps, a kill counter, the removal from its list.
    void InstallGameLikeHooks() {
        hooks().deathCheck = [this](AiHealth& h) {
            journal.push_back("deathCheck");
            h.HandleKill();
            // The flag sits on the receiver, so a repeated death check on the same agent does not
            // log the gun drop again.
            if (!h.isOnce) {
                h.isOnce = true;
                journal.push_back("dropGun");
            }
            // The kill step must come before the receiver is disabled: it sends the death message
            // and calls the kill hook, while disabling triggers the removal hook. Swapped,
            // "removal" would come ahead of "deathMessage" in the journal.
            if (AiBehaviour* b = h.behaviour()) b->KillStep();
            h.SetEnabled(false);
        };
        hooks().kill = [this](AiBehaviour& b) {
            NavMeshAgent* agent = b.agent();
            // Whatever is still running when the hook is called adds a word to the entry. A gun
            // left firing would give "kill firing", so a plain "kill" shows that behaviour, gun
            // and movement had all stopped.
            journal.push_back(std::string("kill") + (b.enabled() ? " enabled" : "") +
                              (b.gun()->firing() ? " firing" : "") + (agent->enabled() ? " walking" : ""));
            ++deaths;
            // The object stays until the end of the frame, which is why the steps after the kill
            // can still use the receiver.
            b.world().Destroy(&b.gameObject());
        };
        hooks().removal = [this](AiHealth& h) { journal.push_back("removal " + h.gameObject().name); };
        hooks().lethalDamage = [this](AiHealth&) { journal.push_back("lethal"); };
    }

public:
    // Goes to the hit box rather than to the receiver, so the box's multiplier applies: 3 sent to
    // the head arrives as 6.
    void Pellet(std::string_view hitBox, float damage) { Obj(hitBox).SendMessage("Damage", damage, false); }
    using WorldFixture::Obj;

protected:
    Journal journal;
    int deaths = 0;
};

TEST_F(AiDeathTest, ShieldsAbsorbFirstAndLivingAgentsRunNoDeathHooks) {
    InstallGameLikeHooks();
    struct Case {
        float health, shields, damage;
        float healthAfter, shieldsAfter;
    };
    // Shields are used up before health: with 10 health and 5 shields, 8 damage takes all 5
    // shields and the remaining 3 leave 7 health. Zero damage is accepted and changes nothing. No
    // case is lethal, so the journal stays empty.
    for (Case c :
         {Case{10, 0, 4, 6, 0}, Case{10, 5, 4, 10, 1}, Case{10, 5, 8, 7, 0}, Case{10, 0, 0, 10, 0}}) {
        AiHealth& h = HealthOf("/Enemy");
        h.health = c.health;
        h.shields = c.shields;
        h.ApplyDamage(c.damage);
        EXPECT_FLOAT_EQ(h.health, c.healthAfter) << c.health << "/" << c.shields << " - " << c.damage;
        EXPECT_FLOAT_EQ(h.shields, c.shieldsAfter) << c.health << "/" << c.shields << " - " << c.damage;
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(AiDeathTest, LethalDamageRunsTheDeathSequenceInOrder) {
    InstallGameLikeHooks();
    // The gun has to be firing beforehand, or the missing " firing" in the kill entry would prove
    // nothing.
    BehaviourOf("/Enemy").gun()->StartFiring(Obj("/Player"));
    // Exactly the agent's health of 10: reaching zero is already death.
    Pellet("/Enemy/Body", 10);
    // The kill step ended combat and movement before the death message and the kill hook.
    EXPECT_EQ(journal, (Journal{"deathCheck", "dropGun", "deathMessage", "kill", "removal Enemy", "lethal"}));
    // Read before the next frame, while the destroyed object can still be found.
    EXPECT_TRUE(HealthOf("/Enemy").dead());
    EXPECT_EQ(BehaviourOf("/Enemy").state(), AiState::Dead);
    Frames(1);
    EXPECT_EQ(world().Find("/Enemy"), nullptr);
    EXPECT_EQ(deaths, 1);
}

TEST_F(AiDeathTest, HitBoxesPassDamageTimesTheirMultiplier) {
    Pellet("/Enemy/Body", 3);
    EXPECT_FLOAT_EQ(HealthOf("/Enemy").health, 7);
    // The head doubles the damage: 7 - 3 * 2 = 1, so the agent lives.
    Pellet("/Enemy/Head", 3);
    EXPECT_FLOAT_EQ(HealthOf("/Enemy").health, 1);
    // The box is on a child object, yet its receiver is the one on the agent's root.
    EXPECT_EQ(Comp<AiHitBox>("/Enemy/Head").Receiver(), &HealthOf("/Enemy"));
}

TEST_F(AiDeathTest, ABadAmountIsAContentErrorAndChangesNothing) {
    InstallGameLikeHooks();
    // A negative, a NaN and an infinite amount are each refused with one logged error, hence the
    // count of 3. Taken as they are, -5 would raise health to 15 and infinity would kill.
    for (float bad : {-5.0f, std::nanf(""), INFINITY}) HealthOf("/Enemy").ApplyDamage(bad);
    EXPECT_FLOAT_EQ(HealthOf("/Enemy").health, 10);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(logs().Count("content error: /Enemy: AiHealth: damage"), 3);
}

TEST_F(AiDeathTest, TheKillStepActsOnlyWhileTheBehaviourIsEnabled) {
    InstallGameLikeHooks();
    BehaviourOf("/Enemy").SetEnabled(false);
    Pellet("/Enemy/Body", 10);
    // The kill step does nothing here, so there is no message and no kill, but the rest of the
    // death check still runs. As the kill hook is what destroys the object, the agent is still
    // there for the calls below.
    EXPECT_EQ(journal, (Journal{"deathCheck", "dropGun", "removal Enemy", "lethal"}));
    EXPECT_EQ(deaths, 0);
    // Enabled again, the step acts, and only once.
    BehaviourOf("/Enemy").SetEnabled(true);
    BehaviourOf("/Enemy").KillStep();
    EXPECT_EQ(deaths, 1);
    // No frame has passed since the first step, so the object still exists; the count stays at 1
    // because the step itself does not repeat.
    BehaviourOf("/Enemy").KillStep();
    EXPECT_EQ(deaths, 1);
}

// The removal hook runs once whenever the receiver stops: disabled, deactivated or destroyed.
TEST_F(AiDeathTest, TheRemovalHookRunsWhenTheReceiverGoes) {
    InstallGameLikeHooks();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool atOnce;  // or at the end of the frame
    };
    // Each case uses up a different agent, as the first one is gone by the time the second runs.
    const Case cases[] = {
        {"object destroyed", [&] { world().Destroy(&Obj("/Enemy")); }, false},
        {"object deactivated", [&] { Obj("/Other").SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        c.act();
        // Destruction waits for the end of the frame, so nothing is logged yet; deactivation logs
        // its removal within the call.
        EXPECT_EQ(journal.size(), c.atOnce ? 1u : 0u);
        Frames(1);
        // Stops the test on a wrong count, as the next check reads the first entry.
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].rfind("removal ", 0), 0u);
    }
    // Being destroyed or deactivated is a removal, not a death.
    EXPECT_EQ(deaths, 0);
}

TEST_F(AiDeathTest, ADisabledReceiverIsRemovedOnceEvenWhenItsObjectGoesLater) {
    InstallGameLikeHooks();
    HealthOf("/Enemy").SetEnabled(false);
    EXPECT_EQ(journal, (Journal{"removal Enemy"}));
    world().Destroy(&Obj("/Enemy"));
    Frames(1);
    // The journal was not cleared, so a second removal on destruction would show up as an extra
    // entry.
    EXPECT_EQ(journal, (Journal{"removal Enemy"}));
}

// Without the game's hooks the package's own death runs: the body goes after its delay.
TEST_F(AiDeathTest, WithoutHooksTheAgentDiesByItselfAndItsBodyGoesAfterTheDelay) {
    BehaviourOf("/Enemy").SetBodyDestroyDelay(2);
    double died = world().time().time;
    // More than the 10 health the agent has; the surplus makes no difference to the death.
    Pellet("/Enemy/Body", 25);
    EXPECT_TRUE(HealthOf("/Enemy").dead());
    EXPECT_FALSE(HealthOf("/Enemy").enabled());
    EXPECT_TRUE(BehaviourOf("/Enemy").killed());
    EXPECT_EQ(Comp<test::DeathProbe>("/Enemy").heard, 1);
    while (world().time().time < died + 1.9) Frames(1);
    // The body is still there 1.9 seconds after the death. The next loop runs on to 2.0 with a
    // slack of 1e-7, so that rounding in the summed frame times does not add a frame.
    EXPECT_NE(world().Find("/Enemy"), nullptr);
    while (world().time().time + 1e-7 < died + 2.0) Frames(1);
    EXPECT_EQ(world().Find("/Enemy"), nullptr);
}

// However many damage calls reach an agent in the frame it dies, its death counts once.
struct SingleCountCase {
    const char* name;
    // Writing "class" here declares the fixture ahead of its definition, which needs this struct
    // as its parameter type.
    std::function<void(class AiSingleCountTest&)> damage;
    int deaths;
};

// GoogleTest finds this overload by the argument's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const SingleCountCase& c, std::ostream* os) {
    *os << c.name;
}

class AiSingleCountTest : public AiDeathTest, public ::testing::WithParamInterface<SingleCountCase> {
public:
    using AiDeathTest::Pellet;
    // Returns the first component that implements the interface, whatever its concrete type. With
    // none it throws, which fails the test, so callers need no null check.
    IExplosionReceiver& Receiver(std::string_view path) {
        for (Component* c : Obj(path).components())
            if (auto* r = dynamic_cast<IExplosionReceiver*>(c)) return *r;
        throw std::runtime_error("no explosion receiver");
    }
};

TEST_P(AiSingleCountTest, ADeathCountsOnceWhateverReachesTheAgentInThatFrame) {
    InstallGameLikeHooks();
    GetParam().damage(*this);
    EXPECT_EQ(deaths, GetParam().deaths);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropGun"), GetParam().deaths);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "deathMessage"), GetParam().deaths);
    // One in each case, even with two deaths, because the other agent's entry reads "removal
    // Other".
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "removal Enemy"), 1);
    Frames(1);
    EXPECT_EQ(world().Find("/Enemy"), nullptr);
    // Counted again after the frame, since the actual destruction must not add a death.
    EXPECT_EQ(deaths, GetParam().deaths);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, AiSingleCountTest,
    ::testing::Values(SingleCountCase{"ShotgunPellets",
                                      [](AiSingleCountTest& t) {
                                          // The second pellet brings the health from 10 to 0; the
                                          // other six hit an agent that is dead but not yet gone.
                                          for (int i = 0; i < 8; ++i) t.Pellet("/Enemy/Body", 5);
                                      },
                                      1},
                      // Explosions and blasts come as the FPS framework sends them: through
                      // IExplosionReceiver on the components of the object reached.
                      SingleCountCase{"HeadHitAndExplosion",
                                      [](AiSingleCountTest& t) {
                                          // Arrives as 200 and kills; the explosion then reaches
                                          // the same object before the frame ends.
                                          t.Pellet("/Enemy/Head", 100);
                                          t.Receiver("/Enemy").OnExplosionDamage(50, {0, 0, 0});
                                      },
                                      1},
                      SingleCountCase{"ThreeBlastsInOneFrame",
                                      [](AiSingleCountTest& t) {
                                          for (int i = 0; i < 3; ++i) t.Receiver("/Enemy").OnBlastKill(20);
                                      },
                                      1},
                      SingleCountCase{"TwoAgentsOnePelletEach",
                                      [](AiSingleCountTest& t) {
                                          // Counting once is per agent: two agents dying in one
                                          // frame are two deaths.
                                          t.Pellet("/Enemy/Body", 10);
                                          t.Pellet("/Other/Body", 10);
                                      },
                                      2}),
    [](const ::testing::TestParamInfo<SingleCountCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ss
