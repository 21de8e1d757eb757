#include <gtest/gtest.h>

#include <thread>

#include "engine/core/routine.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Keeps a journal of when its routines and delayed calls ran, in frames.
class Timer : public Behaviour {
public:
    std::vector<std::string> events;
    int ticks = 0;
    int fixedSteps = 0;
    void Note(const std::string& e) { events.push_back(e + "@" + std::to_string(time().frameCount)); }

    Routine Wait(double seconds) {
        co_await WaitForSeconds(seconds);
        Note("scaled");
    }
    Routine WaitReal(double seconds) {
        co_await WaitForRealSeconds(seconds);
        Note("real");
    }
    Routine Forever() {
        while (true) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine PerFixedStep() {
        while (true) {
            co_await WaitForFixedUpdate();
            Note("fixed");
        }
    }
    Routine DeactivateSelf() {
        gameObject().SetActive(false);
        Note("after-deactivate");  // runs on to the next wait
        co_await NextFrame();
        Note("never");
    }
    void Ping() { Note("ping"); }
    void Pong() { Note("pong"); }
    void FixedUpdate() override { ++fixedSteps; }
    static void Reflect(TypeBuilder<Timer>& t) {
        t.Method("Ping", &Timer::Ping).Method("Pong", &Timer::Pong);
    }
};

class TimingTest : public test::WorldFixture {
protected:
    TimingTest() {
        world().registry().Register<Timer>("Timer");
        LoadScene(R"({"objects": [{"name": "T", "components": [{"type": "Timer"}]}]})");
        Frames(1);
    }
    Timer& timer() { return Comp<Timer>("/T"); }
};

TEST_F(TimingTest, ScaledWaitEndsInFirstFrameAtOrPastItsTime) {
    timer().StartCoroutine(timer().Wait(1.0));  // started at frame 1, time 1/60
    Frames(59);
    EXPECT_TRUE(timer().events.empty());
    Frames(1);
    EXPECT_EQ(timer().events, std::vector<std::string>{"scaled@61"});
}

TEST_F(TimingTest, RoutinesEndOnDeactivationButNotOnDisable) {
    timer().StartCoroutine(timer().Forever());
    Frames(3);
    EXPECT_EQ(timer().ticks, 4);  // first run inside StartCoroutine
    timer().SetEnabled(false);
    Frames(3);
    EXPECT_EQ(timer().ticks, 7);
    Obj("/T").SetActive(false);
    Obj("/T").SetActive(true);
    Frames(3);
    EXPECT_EQ(timer().ticks, 7);
    EXPECT_EQ(world().scheduler().routineCount(), 0u);
}

// Held objectives keep a hundred or more routines alive at once: more than the kept frames of a size,
// twice over, so frames kept from the start and frames from the heap are handed out and taken back together.
TEST_F(TimingTest, ManyRoutinesAliveAtOnceAllRunAndEnd) {
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) timer().StartCoroutine(timer().Wait(0.05));
        EXPECT_EQ(world().scheduler().routineCount(), 300u);
        Frames(4);
        EXPECT_EQ(world().scheduler().routineCount(), 0u);
    }
    EXPECT_EQ(timer().events.size(), 600u);
}

// A frame this thread's scheduler kept from the start may end on a thread that then exits (a tool
// that tears down a world elsewhere): the other thread keeps or frees it as any heap block.
TEST_F(TimingTest, ARoutineFrameMayEndOnAnotherThread) {
    void* frame = detail::AllocateRoutineFrame(100);
    std::thread([frame] { detail::FreeRoutineFrame(frame, 100); }).join();
    timer().StartCoroutine(timer().Wait(0.05));
    Frames(4);
    EXPECT_EQ(world().scheduler().routineCount(), 0u);
}

TEST_F(TimingTest, RoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
    timer().StartCoroutine(timer().DeactivateSelf());
    Obj("/T").SetActive(true);
    Frames(2);
    EXPECT_EQ(timer().events, std::vector<std::string>{"after-deactivate@1"});
    EXPECT_EQ(world().scheduler().routineCount(), 0u);
}

TEST_F(TimingTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    Obj("/T").SetActive(false);
    RoutineHandle h = timer().StartCoroutine(timer().Forever());
    EXPECT_FALSE(h);
    EXPECT_EQ(timer().ticks, 0);
    EXPECT_TRUE(logs().Contains("StartCoroutine on inactive object /T", LogLevel::Error));
}

TEST_F(TimingTest, DelayedCallsSurviveDeactivationAndEndOnDestroy) {
    timer().Invoke("Ping", 0.5f);
    timer().InvokeRepeating("Ping", 1.0f, 1.0f);
    Obj("/T").SetActive(false);
    EXPECT_TRUE(timer().IsInvoking("Ping"));
    Seconds(2.0);
    EXPECT_EQ(timer().events, (std::vector<std::string>{"ping@31", "ping@61", "ping@121"}));
    Ref<Timer> ref(&timer());
    world().Destroy(&Obj("/T"));
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().scheduler().invokeCount(), 0u);
    Seconds(2.0);  // nothing left to run, nothing dangling
}

// Delayed calls given to a component that never woke (its object inactive from the start), or
// made by its own OnDestroy, still end with it.
class PingsOnDestroy : public Timer {
public:
    void OnDestroy() override { Invoke("Ping", 0.5f); }
};

TEST_F(TimingTest, DelayedCallsOfSleepingOrDyingComponentsEndWithThem) {
    world().registry().Register<PingsOnDestroy, Timer>("PingsOnDestroy");
    GameObject* off = world().CreateGameObject("Off");
    off->SetActive(false);
    auto* sleeping = off->AddComponent<Timer>();
    auto* dying = Obj("/T").AddComponent<PingsOnDestroy>();
    sleeping->Invoke("Ping", 0.5f);
    EXPECT_FALSE(sleeping->awoken());
    world().Destroy(off);
    world().Destroy(dying);
    Frames(1);
    EXPECT_EQ(world().scheduler().invokeCount(), 0u);
    Seconds(1.0);
}

TEST_F(TimingTest, CancelInvokeByNameAndUnknownMethodIsLogged) {
    timer().InvokeRepeating("Ping", 0.1f, 0.1f);
    timer().Invoke("Nope", 0.1f);
    timer().CancelInvoke("Ping");
    EXPECT_FALSE(timer().IsInvoking("Ping"));
    Seconds(0.5);
    EXPECT_TRUE(timer().events.empty());
    EXPECT_TRUE(logs().Contains("no method Nope on Timer at /T", LogLevel::Error));
}

TEST_F(TimingTest, PendingCallsOfTwoOwnersAreCancelledAndFiredApart) {
    LoadScene(R"({"objects": [{"name": "T", "components": [{"type": "Timer"}]},
                              {"name": "U", "components": [{"type": "Timer"}]}]})");
    Frames(1);
    Timer& t = Comp<Timer>("/T");
    Timer& u = Comp<Timer>("/U");
    // Interleaved, so each owner's list runs through the other's slots.
    for (int i = 1; i <= 3; ++i) {
        t.Invoke("Ping", 0.1f * static_cast<float>(i));
        u.Invoke("Pong", 0.1f * static_cast<float>(i));
        t.Invoke("Pong", 0.1f * static_cast<float>(i));
    }
    t.CancelInvoke("Pong");
    EXPECT_TRUE(t.IsInvoking("Ping"));
    EXPECT_FALSE(t.IsInvoking("Pong"));
    EXPECT_TRUE(u.IsInvoking("Pong"));
    EXPECT_EQ(world().scheduler().invokeCount(), 6u);
    Seconds(0.15);  // the first of each has run; the freed slots are taken again
    t.Invoke("Pong", 0.5f);
    Seconds(0.5);
    EXPECT_EQ(t.events, (std::vector<std::string>{"ping@8", "ping@14", "ping@20", "pong@41"}));
    EXPECT_EQ(u.events, (std::vector<std::string>{"pong@8", "pong@14", "pong@20"}));
    EXPECT_FALSE(t.IsInvoking());
    EXPECT_EQ(world().scheduler().invokeCount(), 0u);
}

TEST_F(TimingTest, TimeScaleZeroFreezesScaledWaitsAndPhysicsStepsButNotRealWaits) {
    timer().StartCoroutine(timer().Wait(0.5));
    timer().StartCoroutine(timer().WaitReal(0.5));
    int stepsBefore = timer().fixedSteps;
    world().SetTimeScale(0);
    Seconds(1.0);
    EXPECT_EQ(timer().events, std::vector<std::string>{"real@31"});
    EXPECT_EQ(timer().fixedSteps, stepsBefore);
    world().SetTimeScale(1);
    Seconds(0.5);
    EXPECT_EQ(timer().events.size(), 2u);
    EXPECT_EQ(timer().events[1].rfind("scaled@", 0), 0u);
}

TEST_F(TimingTest, FixedStepsFollowScaledTimeAtFiftyPerSecond) {
    int before = timer().fixedSteps;
    Seconds(1.0);
    EXPECT_EQ(timer().fixedSteps - before, 50);
    timer().StartCoroutine(timer().PerFixedStep());
    dt = 0.05;  // a slow frame owes two or three physics steps
    Frames(1);
    EXPECT_GE(timer().events.size(), 2u);
}

TEST_F(TimingTest, RandomIsReproducibleAndRangesHoldTheirBounds) {
    Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(3, 7);
        EXPECT_EQ(x, b.Range(3, 7));
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7);
        sawMin |= x == 3;
        sawMaxMinusOne |= x == 6;
        float f = a.Range(1.5f, 2.5f);
        b.Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace ss
