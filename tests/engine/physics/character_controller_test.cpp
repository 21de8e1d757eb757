#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

class PhysicsCharacterTest : public PhysicsFixture {
protected:
    // A floor with its top at y = 0, an obstacle box given by JSON, and the player standing at the
    // origin (radius 0.5, height 2, so its centre is 1 above its feet).
    void LoadCourse(const std::string& obstacle, float startY = 1.01f) {
        LoadScene(R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Obstacle", )" +
                  obstacle + R"(},
            {"name": "Player", "transform": {"position": [0, )" +
                  std::to_string(startY) + R"(, 0]},
             "components": [{"type": "CharacterController"}]}
        ]})");
    }
    CharacterController& player() { return Comp<CharacterController>("/Player"); }
    Vector3 at() { return Obj("/Player").transform().position(); }
    // Walks with a little gravity each frame, as a player script would.
    void Walk(Vector3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            player().Move(perFrame + Vector3{0, -0.05f, 0});
            Frames(1);
        }
    }
};

TEST_F(PhysicsCharacterTest, WalkingIntoAWallStopsAndSlidesAlongIt) {
    LoadCourse(
        R"("transform": {"position": [3, 2, 0]}, "components": [{"type": "BoxCollider", "size": [1, 4, 40]}])");
    Walk({0.1f, 0, 0}, 40);  // would be 4 along; the wall's face is at 2.5
    EXPECT_NEAR(at().x, 2.0f, 0.02f);
    EXPECT_LT(at().x, 2.0f);
    EXPECT_TRUE(player().isGrounded());
    EXPECT_NEAR(at().y, 1.0f, 0.03f);
    EXPECT_TRUE(player().collisionFlags() & CollisionFlags::Sides);

    Walk({0.1f, 0, 0.1f}, 20);  // diagonally: held at the wall, still going along it
    EXPECT_NEAR(at().x, 2.0f, 0.02f);
    EXPECT_NEAR(at().z, 2.0f, 0.05f);
    EXPECT_NEAR(player().velocity().z, 0.1f / static_cast<float>(dt), 0.2f);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(PhysicsCharacterTest, ClimbsStepsUpToStepOffset) {
    for (StepCase c : {StepCase{0.2f, true}, StepCase{0.29f, true}, StepCase{0.5f, false}}) {
        SCOPED_TRACE(c.height);
        LoadCourse(R"("transform": {"position": [3, )" + std::to_string(c.height / 2) +
                   R"(, 0]}, "components": [{"type": "BoxCollider", "size": [2, )" +
                   std::to_string(c.height) + R"(, 40]}])");
        Walk({0.1f, 0, 0}, 35);
        if (c.climbs) {
            EXPECT_GT(at().x, 3.4f);
            EXPECT_NEAR(at().y, c.height + 1.0f, 0.03f);
            EXPECT_TRUE(player().isGrounded());
        } else {
            EXPECT_LT(at().x, 1.505f) << at().x;  // the rounded bottom meets the top edge
            EXPECT_NEAR(at().y, 1.0f, 0.03f);
        }
    }
}

TEST_F(PhysicsCharacterTest, WalksUpSlopesWithinSlopeLimitOnly) {
    for (float degrees : {30.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        // A ramp whose surface rises from x = 2 at `degrees`.
        float a = degrees * Mathf::Deg2Rad;
        Vector3 along{std::cos(a), std::sin(a), 0}, up{-std::sin(a), std::cos(a), 0};
        Vector3 c = Vector3{2, 0, 0} + along * 5 - up * 0.1f;
        LoadCourse(R"("transform": {"position": [)" + std::to_string(c.x) + "," + std::to_string(c.y) +
                   R"(, 0], "rotation": [0, 0, )" + std::to_string(degrees) +
                   R"(]}, "components": [{"type": "BoxCollider", "size": [10, 0.2, 40]}])");
        Walk({0.1f, 0, 0}, 40);
        if (degrees < player().slopeLimit()) {
            EXPECT_GT(at().x, 3.5f);
            EXPECT_GT(at().y, 1.8f);
            EXPECT_TRUE(player().isGrounded());
        } else {
            EXPECT_LT(at().x, 2.0f);
            EXPECT_LT(at().y, 1.5f);
        }
    }
}

TEST_F(PhysicsCharacterTest, FallsUnderSimpleMoveAndLandsGrounded) {
    LoadCourse(R"("transform": {"position": [20, 0, 20]}, "components": [{"type": "BoxCollider"}])", 4.0f);
    struct Mover : Behaviour {
        void Update() override { GetComponent<CharacterController>()->SimpleMove({1, 50, 0}); }
    };
    world().registry().Register<Mover>("Mover");
    Obj("/Player").AddComponent<Mover>();
    Frames(10);
    EXPECT_FALSE(player().isGrounded());
    EXPECT_LT(player().velocity().y, -1.0f);  // falling, whatever speed.y asked for
    Seconds(1.5);
    EXPECT_TRUE(player().isGrounded());
    EXPECT_NEAR(at().y, 1.0f, 0.03f);
    EXPECT_NEAR(player().velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(player().velocity().y, 0, 0.5f);

    // Walking off a ledge: no longer grounded.
    Obj("/Floor").transform().SetPosition({0, -50, 0});
    Frames(2);
    EXPECT_FALSE(player().isGrounded());
}

TEST_F(PhysicsCharacterTest, RaysAndBodiesMeetTheController) {
    LoadCourse(
        R"("transform": {"position": [0, 5, 0]}, "components": [{"type": "SphereCollider", "radius": 0.25},
               {"type": "Rigidbody"}])");
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Player"));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    Seconds(1.5);  // the ball drops onto the player's head and stays there
    EXPECT_NEAR(Obj("/Obstacle").transform().position().y, 2.25f, 0.05f);
}

TEST_F(PhysicsCharacterTest, CapsulesStopItWhereTheSurfacesMeetWhicheverWayTheyLie) {
    struct Case {
        const char* what;
        std::string obstacle;
        float offsetZ;  // how far beside the obstacle's axis it walks
        float stopsAt;  // x where it ends; past the obstacle when it is not met
    };
    const std::string upright =
        R"("transform": {"position": [3, 1.01, 0]}, "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}])";
    const std::string lying =  // along z, its axis at knee height
        R"("transform": {"position": [3, 0.5, 0]}, "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 2}])";
    const Case cases[] = {
        {"upright, head on", upright, 0, 2.0f},
        {"upright, just clear beside it", upright, 1.05f, 4.0f},
        {"lying across the way", lying, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCourse(c.obstacle);
        Obj("/Player").transform().SetPosition({0, 1.01f, c.offsetZ});
        Frames(1);
        for (int i = 0; i < 40; ++i) {
            player().Move({0.1f, -0.05f, 0});
            Frames(1);
        }
        if (c.stopsAt < 4) {
            EXPECT_NEAR(at().x, c.stopsAt - 0.01f, 0.012f);  // the skin short of touching
        } else {
            EXPECT_NEAR(at().x, c.stopsAt, 1e-3f);
            EXPECT_NEAR(at().z, c.offsetZ, 1e-4f);
        }
    }
}

TEST_F(PhysicsCharacterTest, QueriesRightAfterAMoveSeeEverythingThatMovedWithIt) {
    LoadScene(R"({"objects": [
        {"name": "Player", "transform": {"position": [0, 1, 0]}, "components": [{"type": "CharacterController"},
            {"type": "SphereCollider", "radius": 0.3, "center": [0, 2, 0]}]},
        {"name": "Carrier", "transform": {"position": [0, 1, 20]}, "components": [{"type": "CharacterController"}],
         "children": [{"name": "Shield", "transform": {"position": [1, 0, 0]},
                       "components": [{"type": "BoxCollider", "size": [0.2, 2, 2]}]}]},
        {"name": "Other", "transform": {"position": [0, 1, 8]}, "components": [{"type": "CharacterController"}]}
    ]})");
    Frames(1);
    RaycastHit hit;
    // Right after a move that left everything else in sync: the sphere on the same object is where
    // the move took it, not where it was.
    Comp<CharacterController>("/Other").Move({0, 0, 0.5f});
    Comp<CharacterController>("/Player").Move({5, 0, 0});
    ASSERT_TRUE(physics().Raycast({5, 3, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider, &Comp<SphereCollider>("/Player"));
    EXPECT_FALSE(physics().Raycast({0, 3, -5}, {0, 0, 1}, hit, 10));
    // The same for a child's collider.
    Comp<CharacterController>("/Other").Move({0, 0, 0.5f});
    Comp<CharacterController>("/Carrier").Move({-5, 0, 0});
    ASSERT_TRUE(physics().Raycast({-4, 1.5f, 15}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(&hit.collider->gameObject(), &Obj("/Carrier/Shield"));
}

}  // namespace
}  // namespace ss
