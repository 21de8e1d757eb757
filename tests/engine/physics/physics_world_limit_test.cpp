#include <cmath>
#include <limits>

#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

class PhysicsWorldLimitTest : public PhysicsFixture {};

// Boxes far past the world used to reach Bullet's broadphase tree, whose rebalancing then freed
// memory it did not own. Now such colliders and bodies stay out of Bullet until they come back.
TEST_F(PhysicsWorldLimitTest, ObjectsPastTheWorldStayOutOfPhysicsUntilTheyReturn) {
    std::string objects;
    for (int i = 0; i < 80; ++i)  // enough inserts for the tree to be rebalanced by the next query
        objects += R"({"name": "Crate)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   std::to_string(i * 2) +
                   R"(, 0, 0]}, "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},)";
    LoadScene(R"({"objects": [)" + objects + R"(
        {"name": "Wall", "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]}]})");
    Frames(2);
    const float far[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(), 2e6f};
    for (int i = 0; i < 4; ++i) {
        Obj("/Crate" + std::to_string(i)).transform().SetPosition({far[i], far[i], 0});
        Obj("/Crate" + std::to_string(i + 40)).transform().SetLocalScale({far[i], 1, 1});
    }
    Obj("/Wall").transform().SetPosition({far[0], 0, 0});
    EXPECT_FALSE(physics().OverlapSphere({far[0], far[0], 0}, 10).size());
    for (Rigidbody* rb : world().FindObjectsOfType<Rigidbody>())
        rb->AddExplosionForce(1000, {far[0], 0, 0}, 1e30f);
    Frames(5);
    EXPECT_TRUE(logs().Contains("/Crate0: outside the world (past 1000000); left out of physics"));
    EXPECT_TRUE(logs().Contains("/Wall: collider outside the world"));
    EXPECT_EQ(physics().OverlapSphere({160, 0, 0}, 1e5f).size(), 80u - 8u);  // everything still inside

    // Back inside: found again, and the body falls as before.
    Obj("/Wall").transform().SetPosition({0, 0, 5});
    Obj("/Crate0").transform().SetPosition({0, 10, 20});
    Frames(30);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 0.1f).size(), 1u);
    EXPECT_LT(Obj("/Crate0").transform().position().y, 9.5f);
}

TEST_F(PhysicsWorldLimitTest, ForcesAndVelocitiesPastTheLimitAreRefused) {
    LoadScene(R"({"objects": [{"name": "Ball", "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}]})");
    auto& rb = Comp<Rigidbody>("/Ball");
    const float inf = std::numeric_limits<float>::infinity();
    rb.AddForce({1e30f, 0, 0}, ForceMode::Impulse);
    rb.AddForce({0, inf, 0}, ForceMode::VelocityChange);
    rb.SetVelocity({std::nanf(""), 0, 0});
    rb.AddTorque({0, 0, 1e12f}, ForceMode::Impulse);
    rb.AddExplosionForce(inf, {1, 0, 0}, 5);
    Frames(3);
    EXPECT_EQ(logs().Errors().size(), 5u) << ::testing::PrintToString(logs().Errors());
    EXPECT_EQ(Obj("/Ball").transform().position(), Vector3::zero());
    rb.AddForce({0, 0, 60}, ForceMode::VelocityChange);  // within the limit: taken
    Frames(1);
    EXPECT_GT(Obj("/Ball").transform().position().z, 0.5f);
}

}  // namespace
}  // namespace ss
