/*
 * Checks that components which switch off, recycle or destroy objects after a delay do so on the
 * exact frame. The usual pattern is to note the time the wait starts, run to one frame before its
 * end and find the object untouched, then run one more frame and find it gone or inactive. Where
 * the wait starts differs by component: at activation for the disablers, in the first frame for
 * SelfDestruct and the destroyers. Tests with a pool or a DisableProbe also check what happens to
 * the object and in which order.
 */
#include <gtest/gtest.h>

#include "framework/fps/fps_pool.h"
#include "game/effects/canvas_disabler.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/self_destruct.h"

namespace ss {
namespace {

class TimedDisablersTest : public test::EffectsFixture {};

TEST_F(TimedDisablersTest, ReusedAutoDisablerCountsFromItsLatestActivation) {
    LoadScene(R"({"objects": [{"name": "Flash", "components": [{"type": "AutoDisabler"}]}]})");
    GameObject& flash = Obj("/Flash");
    RunTo(1.0);
    flash.SetActive(false);  // the pool takes it back early
    RunTo(1.5);
    flash.SetActive(true);
    // Reuse at 1.5 s puts the end of the default 2 s wait at 3.5 s, whereas a wait left over from
    // the first activation would end at 2.0 s.
    const double reused = now();

    RunTo(2.0 + dt);  // past the first activation's time: that wait ended with the deactivation
    EXPECT_TRUE(flash.activeSelf());
    RunTo(reused + 2 - dt);
    EXPECT_TRUE(flash.activeSelf());
    Frames(1);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FALSE(Gone("/Flash"));
}

TEST_F(TimedDisablersTest, DisablersSwitchOffOrDestroyTheirObjectAfterTheirTime) {
    struct Case {
        const char* component;
        // The ObjectDisabler row without a disableTime expects the component's default of 2 s. Its
        // isDiable flag chooses between switching the object off and destroying it.
        double after;
        bool destroyed;
    } cases[] = {
        {R"({"type": "AutoDisabler", "time": 0.5})", 0.5, false},
        {R"({"type": "ObjectDisabler", "isDiable": true})", 2.0, false},
        {R"({"type": "ObjectDisabler", "disableTime": 0.75})", 0.75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        LoadScene(std::string(R"({"objects": [{"name": "Effect", "components": [)") + c.component + "]}]}");
        const double activated = now();
        RunTo(activated + c.after - dt);
        // Stops the test at once if the object has gone early, because the next line looks it up
        // by path.
        ASSERT_FALSE(Gone("/Effect"));
        EXPECT_TRUE(Obj("/Effect").activeSelf());
        Frames(1);
        EXPECT_EQ(Gone("/Effect"), c.destroyed);
        if (!c.destroyed) {
            EXPECT_FALSE(Obj("/Effect").activeSelf());
        }
    }
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(TimedDisablersTest, ObjectDisablerHandsPooledCopiesBackToThePoolEachTimeTheyAreUsed) {
    // The template sits under an inactive parent, so its own timer doesn't run and only the
    // spawned copies count down.
    LoadScene(R"({"objects": [{"name": "Templates", "active": false, "children": [
        {"name": "Impact", "components": [{"type": "ObjectDisabler", "disableTime": 0.5}]}]}]})");
    FpsPool& pool = world().Service<FpsPool>();
    // Held as a Ref so that a destroyed copy would read as false in the check below.
    Ref<GameObject> first = &pool.Spawn(Obj("/Templates/Impact"), {1, 0, 0});
    const double spawned = now();
    RunTo(spawned + 0.5);
    ASSERT_TRUE(first) << "a pooled copy is recycled, not destroyed";
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.freeCount(), 1u);

    GameObject& again = pool.Spawn(Obj("/Templates/Impact"), {2, 0, 0});
    // The pool hands out the same object again, so its second wait must start afresh at the
    // respawn.
    EXPECT_EQ(&again, first.Get());
    const double respawned = now();
    RunTo(respawned + 0.5 - dt);
    EXPECT_TRUE(again.activeSelf());
    Frames(1);
    EXPECT_FALSE(again.activeSelf());
    EXPECT_EQ(pool.freeCount(), 1u);
}

TEST_F(TimedDisablersTest, CanvasDisablerClosesItsPanelWhenCalledByName) {
    LoadScene(R"({"objects": [{"name": "Panel"},
        {"name": "Closer", "components": [{"type": "CanvasDisabler", "canvas": "/Panel"}]}]})");
    // The method is found by its string name, so this spelling must match the registered one
    // exactly.
    ASSERT_TRUE(world().CallMethod(Comp<CanvasDisabler>("/Closer"), "DisableCanvs", {}));
    EXPECT_FALSE(Obj("/Panel").activeSelf());
    EXPECT_TRUE(Obj("/Closer").activeSelf());
}

TEST_F(TimedDisablersTest, SelfDestructWithZeroLifeDeactivatesObjFirstAndGoesInItsFirstFrame) {
    // The probe on Smoke notes, at the moment it is disabled, whether Debris is already waiting to
    // be destroyed. That makes the order of the two steps visible although both happen within one
    // frame.
    LoadScene(R"({"objects": [
        {"name": "Debris", "components": [{"type": "SelfDestruct", "lifeTime": 0, "obj": "/Smoke"}]},
        {"name": "Smoke", "components": [{"type": "DisableProbe", "watch": "/Debris"}]}]})");
    Frames(1);
    EXPECT_TRUE(Gone("/Debris"));
    ASSERT_FALSE(Gone("/Smoke"));
    EXPECT_FALSE(Obj("/Smoke").activeSelf());
    auto& probe = Comp<test::DisableProbe>("/Smoke");
    EXPECT_EQ(probe.disables, 1);
    EXPECT_FALSE(probe.watchPendingAtDisable) << "obj goes off before the destroy is asked for";
}

TEST_F(TimedDisablersTest, SelfDestructWithoutObjOnlyDestroysItsOwnObjectAtDieTime) {
    LoadScene(R"({"objects": [
        {"name": "Debris", "components": [{"type": "SelfDestruct", "lifeTime": 1.5}]},
        {"name": "Neighbour"}]})");
    Frames(1);
    // The first frame sets dieTime to the current time plus lifeTime, so it can only be read after
    // that frame.
    const double dieTime = Comp<SelfDestruct>("/Debris").dieTime;
    EXPECT_NEAR(dieTime, now() + 1.5, 1e-9);
    RunTo(dieTime - dt);
    EXPECT_FALSE(Gone("/Debris"));
    Frames(1);
    EXPECT_TRUE(Gone("/Debris"));
    EXPECT_TRUE(Obj("/Neighbour").activeSelf());
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(TimedDisablersTest, DestroyersRemoveTheirObjectAFixedTimeAfterTheFirstFrame) {
    const std::pair<const char*, double> cases[] = {{"destroy", 10.0}, {"cfxBloodParticleDestroyer", 0.5}};
    for (const auto& [type, delay] : cases) {
        SCOPED_TRACE(type);
        LoadScene(std::string(R"({"objects": [{"name": "Splash", "components": [{"type": ")") + type +
                  R"("}]}]})");
        Frames(1);
        // The delay counts from the end of the first frame, so the load time would be the wrong
        // start.
        const double started = now();
        RunTo(started + delay - dt);
        EXPECT_FALSE(Gone("/Splash"));
        Frames(1);
        EXPECT_TRUE(Gone("/Splash"));
    }
}

}  // namespace
}  // namespace ss
