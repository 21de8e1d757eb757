/*
 * Steps a particle emitter frame by frame and counts its live particles, then checks how a line
 * renderer stores and reports its points. Each emitter test loads one object named Sparks from
 * JSON and advances the world in frames of an eighth of a second. At a rate of 8 a second that is
 * exactly one particle a frame, so the expected counts can be worked out by hand from burst, rate
 * and lifetime.
 */
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class RenderEffectsTest : public test::WorldFixture {
protected:
    RenderEffectsTest() {
        InstallRender(world());
        dt = 0.125;  // a binary fraction, so counts of emitted particles are exact
    }
    // The fields are pasted in after the component's type, and objectExtra after the object's
    // name, so objectExtra has to begin with its own comma.
    void LoadEmitter(const std::string& fields, const std::string& objectExtra = "") {
        LoadScene(R"({"objects": [{"name": "Sparks")" + objectExtra +
                  R"(, "components": [{"type": "ParticleSystem", )" + fields + "}]}]}");
    }
    ParticleSystem& sparks() { return Comp<ParticleSystem>("/Sparks"); }
};

TEST_F(RenderEffectsTest, OneShotEmitterBurstsEmitsForItsDurationThenEnds) {
    LoadEmitter(R"("loop": false, "duration": 1, "emissionRate": 8, "burstCount": 3, "startLifetime": 2,
                   "startSpeed": 4, "shapeAngle": 0)",
                R"(, "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]})");
    EXPECT_EQ(sparks().particleCount(), 3) << "the burst comes on activation";
    Frames(1);
    ASSERT_EQ(sparks().particleCount(), 4);
    for (int i = 0; i < 3; ++i) {  // the burst has flown one frame
        // The 90 degree turn about y points forward along +x, and an angle of 0 leaves no spread.
        // Speed 4 for 0.125 s gives 0.5.
        EXPECT_NEAR(sparks().particles()[i].position.x, 0.5f, 1e-5f) << "along the emitter's forward axis";
        EXPECT_NEAR(sparks().particles()[i].position.y, 1, 1e-5f);
    }
    Frames(7);
    // Eight frames make up the one second duration: 3 from the burst and one from each frame.
    EXPECT_EQ(sparks().particleCount(), 3 + 8);
    EXPECT_FALSE(sparks().isEmitting());
    EXPECT_TRUE(sparks().isPlaying()) << "still playing while its particles live";
    Frames(8);  // the burst, two seconds old, is gone
    EXPECT_EQ(sparks().particleCount(), 8);
    // The last particle came at 1 s and lives for 2, so it ends at 3 s, after 24 frames in all.
    Frames(8);
    EXPECT_EQ(sparks().particleCount(), 0);
    EXPECT_FALSE(sparks().isPlaying());
}

TEST_F(RenderEffectsTest, LoopingEmitterBurstsEveryCycleAndStopLetsParticlesLive) {
    LoadEmitter(
        R"("duration": 1, "emissionRate": 8, "burstCount": 3, "startLifetime": 10, "gravityModifier": 1)");
    Frames(8);
    // The eighth frame completes the first cycle, so a second burst of 3 joins the first burst and
    // the 8 emitted in between.
    EXPECT_EQ(sparks().particleCount(), 3 + 8 + 3);
    // A second of gravity outweighs any upward start within the 25 degree cone (5 * sin 25 < 2.2).
    EXPECT_LT(sparks().particles().front().velocity.y, -7.5f);

    sparks().Stop();
    Frames(8);
    // After Stop the emitter no longer counts as playing although its 14 particles live on. That
    // differs from an emitter that runs out by itself, which plays until they are gone.
    EXPECT_FALSE(sparks().isPlaying());
    EXPECT_EQ(sparks().particleCount(), 14);
    Obj("/Sparks").SetActive(false);
    EXPECT_EQ(sparks().particleCount(), 0);
    Obj("/Sparks").SetActive(true);  // plays on activation again
    EXPECT_TRUE(sparks().isPlaying());
    EXPECT_EQ(sparks().particleCount(), 3);
}

TEST_F(RenderEffectsTest, EmitterRespectsItsCapAndLeavesTheWorldsRandomAlone) {
    LoadEmitter(R"("emissionRate": 80, "maxParticles": 5, "startLifetime": 10)");
    // The rate asks for 10 particles a frame, so the cap of 5 is already reached in the first of
    // the four.
    Frames(4);
    EXPECT_EQ(sparks().particleCount(), 5);
    // The first values agree only if the world's generator has the same seed and nothing has drawn
    // from it yet.
    Random fresh(1);
    EXPECT_EQ(world().random().value(), fresh.value()) << "effects draw from their own sequence";
}

TEST_F(RenderEffectsTest, BadDurationFailsTheLoad) {
    logs().Clear();
    Json doc = AssetDatabase::ParseJson(R"({"objects": [{"name": "Sparks", "components": [
        {"type": "ParticleSystem", "duration": 0}]}]})",
                                        "Bad");
    EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", doc));
    EXPECT_TRUE(logs().Contains("Bad: /Sparks: ParticleSystem.duration: must be above 0", LogLevel::Error));
}

TEST_F(RenderEffectsTest, LineRendererChecksIndicesAndGivesWorldPoints) {
    LoadScene(R"({"objects": [{"name": "Laser", "transform": {"position": [0, 0, 5]}, "components": [
        {"type": "LineRenderer", "useWorldSpace": false, "positions": [[0, 0, 0], [0, 0, 10]], "width": 0.05}]}]})");
    LineRenderer& laser = Comp<LineRenderer>("/Laser");
    EXPECT_EQ(laser.WorldPositions(), (std::vector<Vector3>{{0, 0, 5}, {0, 0, 15}}));
    // With two points the valid indices are 0 and 1. A bad index is logged and ignored; it neither
    // throws nor grows the line, so the count has to be raised first.
    laser.SetPosition(2, {1, 1, 1});
    EXPECT_TRUE(logs().Contains("LineRenderer.SetPosition(2) at /Laser: index out of range (positionCount 2)",
                                LogLevel::Error));
    EXPECT_EQ(laser.positionCount(), 2);
    laser.SetPositionCount(3);
    laser.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(laser.GetPosition(2), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace ss
