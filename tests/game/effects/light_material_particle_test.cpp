/*
 * Steps three effects and measures them against the game clock: a light that fades and removes its
 * object, a material that blinks between two colours, and a particle that flies along its forward
 * axis. At 1/60 s a frame, the chosen times are whole frame counts, which is why the checks can
 * demand exact frames and narrow tolerances. Start values are read before the measured frames run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/explosion_light.h"
#include "game/effects/particlemove.h"

namespace ss {
namespace {

class LightMaterialParticleTest : public test::EffectsFixture {};

TEST_F(LightMaterialParticleTest, ExplosionLightDimsThroughItsSecondAndIsGoneAfterIt) {
    LoadScene(R"({"objects": [{"name": "Boom", "components": [
        {"type": "Light", "intensity": 8}, {"type": "explosion_light", "lifeTime": 1}]}]})");
    Frames(1);
    const double started = now();
    Light& light = Comp<Light>("/Boom");
    // The scene leaves this field unset; the component has filled it with the Light on its own
    // object.
    EXPECT_EQ(Comp<explosion_light>("/Boom").explosionLight.Get(), &light);
    EXPECT_LT(light.intensity, 8.0f);

    std::vector<float> seen{light.intensity};
    // Frames 1 to 59 must keep the object alive and the 60th removes it. With the reading taken
    // before the loop that makes 60 values.
    for (int frame = 1; frame < 60; ++frame) {  // the frames of its one second
        Frames(1);
        // Ends the test before the next line could read the light of an object that no longer
        // exists.
        ASSERT_FALSE(Gone("/Boom")) << "at " << now() - started;
        seen.push_back(light.intensity);
    }
    Frames(1);
    EXPECT_TRUE(Gone("/Boom"));

    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i], seen[i - 1]) << "frame " << i;
    // It trails the seconds left closely from above: half a second in it is a little over 0.5.
    const float halfway = seen[seen.size() / 2];
    // Index 30 of 60 lies 30 frames after the first reading, so half a second is left there.
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 0.7f);
    // The last reading has one frame, about 0.017 s, to go: the light must be nearly out but not
    // negative.
    EXPECT_GE(seen.back(), 0.0f);
    EXPECT_LT(seen.back(), 0.15f);
}

TEST_F(LightMaterialParticleTest, MaterialChangerAlternatesEveryDelayStartingWithTheSceneMaterial) {
    LoadScene(R"({"objects": [{"name": "Model", "components": [
        {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0]}, {"color": [1, 1, 0]}]},
        {"type": "materialChanger", "delay": 0.5,
         "origional": {"color": [0, 1, 0]}, "FadeMaterial": {"color": [0, 0, 1]}}]}]})");
    const Color scene{1, 0, 0}, origional{0, 1, 0}, faded{0, 0, 1};
    auto& renderer = Comp<MeshRenderer>("/Model");
    Frames(1);
    const double started = now();

    struct Change {
        double at;
        Color color;
    };
    std::vector<Change> changes;
    Color shown = renderer.materials[0].color;
    EXPECT_EQ(shown, scene);
    // 2.6 s takes in the fifth change at 2.5 and stops before a sixth would be due at 3.0.
    while (now() < started + 2.6) {
        Frames(1);
        // Recording every difference, instead of sampling at fixed times, also catches a change
        // that comes early, late or once too often.
        if (renderer.materials[0].color != shown) {
            shown = renderer.materials[0].color;
            changes.push_back({now() - started, shown});
        }
    }
    const Change expected[] = {{0.5, faded}, {1.0, origional}, {1.5, faded}, {2.0, origional}, {2.5, faded}};
    // A mismatch has to stop the test, as the loop below indexes expected by the number of
    // recorded changes.
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        // 0.5 s is exactly 30 frames, so a change that slips by one frame is about 0.017 s off and
        // fails.
        EXPECT_NEAR(changes[i].at, expected[i].at, 1e-6) << i;
        EXPECT_EQ(changes[i].color, expected[i].color) << i;
    }
    ASSERT_EQ(renderer.materials.size(), 2u);
    EXPECT_EQ(renderer.materials[1].color, (Color{1, 1, 0})) << "only the first material blinks";
}

TEST_F(LightMaterialParticleTest, ParticlemoveGoesAlongItsRotatedForwardAxis) {
    struct Case {
        const char* name;
        const char* objects;  // the mover is /Spark or /Holder/Spark
        const char* mover;
        Vector3 perSecond;
    } cases[] = {
        {"turned 90 degrees",
         R"({"name": "Spark", "transform": {"rotation": [0, 90, 0]},
            "components": [{"type": "Particlemove"}]})",
         "/Spark",
         {100, 0, 0}},
        {"under a turned parent",
         R"({"name": "Holder", "transform": {"rotation": [0, 90, 0]}, "children": [
            {"name": "Spark", "transform": {"position": [0, 0, 1]}, "components": [{"type": "Particlemove"}]}]})",
         "/Holder/Spark",
         {100, 0, 0}},
        {"own speed, turned the other way",
         R"({"name": "Spark", "transform": {"rotation": [0, -90, 0]},
            "components": [{"type": "Particlemove", "speed": 5}]})",
         "/Spark",
         {-5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene(std::string(R"({"objects": [)") + c.objects + "]}");
        // Read before the first frame, so all 60 count. Taking the difference also removes the
        // start offset of the child under Holder.
        const Vector3 from = Obj(c.mover).transform().position();
        Frames(60);
        const Vector3 moved = Obj(c.mover).transform().position() - from;
        // 60 frames are one second, so the distance equals the speed, 100 by default. Forward is
        // +z; a turn of 90 degrees about y takes it to +x and one of -90 to -x. Under Holder the
        // turn comes from the parent alone, so the mover has to use its world rotation.
        EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.perSecond.y, 1e-3f);
        EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3f);
    }
}

TEST_F(LightMaterialParticleTest, AssignpositionByNameStoresTheTargetWithoutSteeringTheMotion) {
    LoadScene(R"({"objects": [{"name": "Spark", "components": [{"type": "Particlemove"}]},
                              {"name": "Target", "transform": {"position": [50, 0, 0]}}]})");
    auto& mover = Comp<Particlemove>("/Spark");
    // Called by name with the object as argument; the next check shows that its transform is what
    // gets stored.
    ASSERT_TRUE(world().CallMethod(mover, "Assignposition", Ref<GameObject>(&Obj("/Target"))));
    EXPECT_EQ(mover.TargetPosition.Get(), &Obj("/Target").transform());
    Frames(30);
    const Vector3 p = Obj("/Spark").transform().position();
    // 30 frames at 100 a second make 50 along z. The target lies at x = 50, so steering toward it
    // would show up in x.
    EXPECT_NEAR(p.z, 50.0f, 1e-3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace ss
