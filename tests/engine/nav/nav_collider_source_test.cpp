// The one place the navigation module meets the physics module: what colliders give the bake.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class NavColliderTest : public test::WorldFixture {
protected:
    // No geometry source is set here, unlike in the agent tests: the bake must get its shapes from
    // the installed modules alone.
    NavColliderTest() {
        InstallPhysics(world());
        InstallNav(world());
    }
};

// A kinematic body counts as level geometry and cuts a hole, while a body moved by the simulation,
// a trigger, and a disabled or inactive collider leave the floor walkable.
TEST_F(NavColliderTest, BakesStaticCollidersOnly) {
    // Blocks of 2 x 2 m standing on a floor; only the ones that are level geometry may cut holes.
    LoadScene(R"({"objects": [
        {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
            {"name": "Crate", "transform": {"position": [-8, 1, 0]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
            {"name": "Rock", "transform": {"position": [-4, 1, 0]}, "components": [{"type": "SphereCollider", "radius": 1}]},
            {"name": "Door", "transform": {"position": [0, 1, 0]},
             "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "Rigidbody", "isKinematic": true}]},
            {"name": "Pickup", "transform": {"position": [4, 1, 0]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
            {"name": "Barrel", "transform": {"position": [8, 1, 0]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "Rigidbody"}]},
            {"name": "Off", "transform": {"position": [0, 1, 8]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2], "enabled": false}]},
            {"name": "Hidden", "active": false, "transform": {"position": [0, 1, -8]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}
        ]}
    ]})");
    Navigation& nav = *world().GetService<Navigation>();
    // Stops the test here, because without a mesh every "not walkable" case below would pass for
    // the wrong reason.
    ASSERT_NE(nav.activeMesh(), nullptr) << testing::PrintToString(logs().Errors());
    struct Case {
        const char* what;
        Vector3 at;
        bool walkable;
    };
    const Case cases[] = {
        {"open floor", {10, 0, 10}, true},      {"static box", {-8, 0, 0}, false},
        {"static sphere", {-4, 0, 0}, false},   {"kinematic body", {0, 0, 0}, false},
        {"trigger", {4, 0, 0}, true},           {"moving body", {8, 0, 0}, true},
        {"disabled collider", {0, 0, 8}, true}, {"inactive object", {0, 0, -8}, true},
    };
    for (const Case& c : cases) {
        Vector3 out;
        // The reach of 0.3 m stays inside a block's footprint, whose faces are 1 m from its
        // centre, so floor beside a block cannot answer for it. The sphere touches the floor only
        // at its lowest point, but 0.3 m out the gap beneath it is still just 1 - sqrt(1 - 0.09),
        // about 0.05 m, too low to stand in.
        EXPECT_EQ(nav.SamplePosition(c.at, 0.3f, out), c.walkable) << c.what;
    }
}

}  // namespace
}  // namespace ss
