/*
 * Checks breaking an object into flying pieces and mending it again. SetUp gives each test a red
 * cube crate with eight pieces and a lifetime of 1.5 seconds. Break switches off the object's
 * renderer and collider and returns a root whose children are the pieces. As time is stepped the
 * pieces move apart, a callback hears of their progress, and they are destroyed at the end of
 * their lifetime.
 */
#include "framework/fx/mesh_fracture.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "framework/fx/fx_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class MeshFractureTest : public test::WorldFixture {
protected:
    // The modules go in before SetUp loads the scene, because the scene uses component types that
    // belong to them.
    MeshFractureTest() {
        InstallPhysics(world());
        InstallRender(world());
        InstallFx(world());
    }
    void SetUp() override {
        LoadScene(R"({"objects": [{"name": "Crate", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "MeshFilter", "mesh": "cube"},
            {"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 1]}]},
            {"type": "BoxCollider"},
            {"type": "MeshFracture", "pieces": 8, "force": 5, "lifetime": 1.5}]}]})");
        Frames(1);
    }
    GameObject& crate() { return Obj("/Crate"); }
    // As shots cast: everything but layer 2, where the pieces fly.
    bool CrateHit() { return Physics::Of(world()).Raycast({0, 1, -5}, {0, 0, 1}, 20.0f, ~LayerBit(2)); }
    // The root needs at least one child, or the division is by zero. The caller asserts the number
    // of pieces first.
    float MeanDistance(GameObject& root, Vector3 from) {
        float sum = 0;
        for (GameObject* p : root.children()) sum += Vector3::Distance(p->transform().position(), from);
        return sum / static_cast<float>(root.children().size());
    }
};

TEST_F(MeshFractureTest, BreakingTakesTheObjectOutOfPlayAndThrowsPiecesOutwards) {
    ASSERT_TRUE(CrateHit());
    GameObject* pieces = MeshFracture::Break(crate());
    ASSERT_NE(pieces, nullptr);
    EXPECT_TRUE(MeshFracture::IsBroken(crate()));
    EXPECT_FALSE(crate().GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(crate().GetComponent<Collider>()->enabled());
    EXPECT_FALSE(CrateHit());
    // The pieces are for the eye only: a cast on every layer goes through them.
    EXPECT_FALSE(Physics::Of(world()).Raycast({0, 1, -5}, {0, 0, 1}, 20.0f));

    ASSERT_EQ(pieces->children().size(), 8u);
    for (GameObject* p : pieces->children()) {
        // This is the layer that CrateHit masks out, so the pieces cannot be mistaken for the
        // crate.
        EXPECT_EQ(p->layer, 2);
        ASSERT_NE(p->GetComponent<Rigidbody>(), nullptr);
        ASSERT_NE(p->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(p->GetComponent<MeshRenderer>()->material()->color, Color(1, 0, 0, 1));
    }
    // Comparing the mean leaves room for single pieces that move little, while the group as a
    // whole must spread by more than half a unit in 0.3 seconds.
    float before = MeanDistance(*pieces, {0, 1, 0});
    Seconds(0.3);
    EXPECT_GT(MeanDistance(*pieces, {0, 1, 0}), before + 0.5f);
}

TEST_F(MeshFractureTest, ProgressIsReportedUntilThePiecesVanishAfterTheirLifetime) {
    struct Report {
        float time;
        FractureState state;
    };
    std::vector<Report> reports;
    double start = world().time().time;
    // A Ref can still be tested after the pieces are destroyed, where a plain pointer would
    // dangle.
    Ref<GameObject> pieces = MeshFracture::Break(crate(), [&](float t, FractureState s) {
        reports.push_back({t, s});
    });
    // Break makes the first report itself, before it returns, so one entry exists although no
    // frame has run.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, FractureState::Started);
    EXPECT_EQ(reports[0].time, 0.0f);

    while (world().time().time + 1e-7 < start + 1.4) Frames(1);
    EXPECT_TRUE(pieces);
    EXPECT_EQ(reports.back().state, FractureState::Flying);
    EXPECT_NEAR(reports.back().time, world().time().time - start, 1e-5);
    // Starting at 2 leaves the first report after Started out of the comparison. From there on the
    // times must strictly rise.
    for (size_t i = 2; i < reports.size(); ++i) EXPECT_GT(reports[i].time, reports[i - 1].time);

    while (world().time().time + 1e-7 < start + 1.5) Frames(1);
    EXPECT_FALSE(pieces);
    EXPECT_EQ(reports.back().state, FractureState::Finished);
    // The last report carries the lifetime itself, whatever the exact time of the frame that ended
    // it.
    EXPECT_FLOAT_EQ(reports.back().time, 1.5f);
    Seconds(0.5);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const Report& r) { return r.state == FractureState::Finished; }),
              1);
}

TEST_F(MeshFractureTest, ABrokenObjectBreaksOnceUntilItIsMended) {
    ASSERT_NE(MeshFracture::Break(crate()), nullptr);
    // A second Break returns null, so callers must be ready for no pieces.
    EXPECT_EQ(MeshFracture::Break(crate()), nullptr);
    Frames(1);

    // Mending does not wait for the pieces: one frame of their 1.5 seconds has passed, and the
    // crate is solid and visible again.
    MeshFracture::Mend(crate());
    EXPECT_FALSE(MeshFracture::IsBroken(crate()));
    EXPECT_TRUE(crate().GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(CrateHit());
    // By name too, as content and animation events call it.
    crate().SendMessage("Fracture");
    EXPECT_TRUE(MeshFracture::IsBroken(crate()));
    EXPECT_FALSE(CrateHit());
}

TEST_F(MeshFractureTest, AnObjectWithoutSettingsOrMeshStillBreaks) {
    // The prop has a collider but neither a MeshFracture nor a mesh. Break then falls back to
    // twelve pieces and still takes the collider out of play.
    LoadScene(R"({"objects": [{"name": "Prop", "transform": {"position": [3, 0, 0]},
        "components": [{"type": "SphereCollider", "radius": 0.5}]}]})",
              "Other");
    GameObject* pieces = MeshFracture::Break(Obj("/Prop"));
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->children().size(), 12u);
    EXPECT_FALSE(Obj("/Prop").GetComponent<Collider>()->enabled());
}

TEST_F(MeshFractureTest, BadSettingsFailTheLoad) {
    struct Case {
        const char* field;
        const char* value;
    };
    for (Case c : {Case{"pieces", "0"}, Case{"pieces", "100"}, Case{"lifetime", "0"}, Case{"force", "-1"},
                   Case{"pieceLayer", "32"}}) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // Without clearing, the message from the first "pieces" case would satisfy the check for
        // the second.
        logs().Clear();
        // The value is spliced in without quotes, so it is parsed as a number and is rejected for
        // its range, not its type.
        std::string json =
            std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "MeshFracture", ")") +
            c.field + "\": " + c.value + "}]}]}";
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", AssetDatabase::ParseJson(json, "Bad")));
        EXPECT_TRUE(logs().Contains(std::string("/Bad: MeshFracture.") + c.field));
    }
}

}  // namespace
}  // namespace ss
