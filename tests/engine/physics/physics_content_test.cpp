/*
 * Checks how colliders come into being from scene data, from code and by copying. Bad settings
 * must make a scene load fail with an error that names the source, the object and the field. A
 * mesh collider built in code joins the physics world once it is given a mesh, and instantiated
 * copies carry their settings over. The collider count shows what has joined, and raycasts show
 * that it can be hit. Mesh files are written to the fixture's content folder before anything loads
 * them.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

class PhysicsContentTest : public PhysicsFixture {};

struct BadCase {
    const char* component;  // one component of the object "/Thing"
    const char* message;    // what the failed load must say
};

TEST_F(PhysicsContentTest, BadColliderSettingsFailTheLoadNamingFileObjectAndField) {
    // Each file has one fault. Here three vertices allow indices 0 to 2, so the 3 at position 2 is
    // reported as triangles[2]. The next file has two indices, not a multiple of three, and the
    // last has a vertex of two numbers.
    content.Write("meshes/holey.json", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]})");
    content.Write("meshes/ragged.json", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]})");
    content.Write("meshes/broken.json", R"({"vertices": [[0,0,0],[1,0]], "triangles": [0, 1, 1]})");
    const BadCase cases[] = {
        {R"({"type": "SphereCollider", "radius": -1})",
         "Test: /Thing: SphereCollider.radius: radius must be a number of at least 0, got -1"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "Test: /Thing: BoxCollider.size: size.y must be"},
        {R"({"type": "CapsuleCollider", "height": -0.5})",
         "Test: /Thing: CapsuleCollider.height: height must be"},
        {R"({"type": "CapsuleCollider", "direction": 3})",
         "Test: /Thing: CapsuleCollider.direction: direction must be 0, 1 or 2"},
        {R"({"type": "CharacterController", "radius": -0.1})",
         "Test: /Thing: CharacterController.radius: radius must be"},
        {R"({"type": "CharacterController", "slopeLimit": 200})",
         "Test: /Thing: CharacterController.slopeLimit:"},
        {R"({"type": "Rigidbody", "mass": 0})", "Test: /Thing: Rigidbody.mass: mass must be above 0, got 0"},
        {R"({"type": "MeshCollider"})", "Test: /Thing: MeshCollider: mesh: a MeshCollider needs a mesh"},
        {R"({"type": "MeshCollider", "mesh": null})",
         "Test: /Thing: MeshCollider.mesh: an asset path is required"},
        {R"({"type": "MeshCollider", "mesh": "meshes/none.json"})",
         "Test: /Thing: MeshCollider.mesh: meshes/none.json: file not found"},
        {R"({"type": "MeshCollider", "mesh": "meshes/holey.json"})",
         "MeshCollider.mesh: meshes/holey.json: triangles[2]: index 3 is out of range (3 vertices)"},
        {R"({"type": "MeshCollider", "mesh": "meshes/ragged.json"})",
         "MeshCollider.mesh: meshes/ragged.json: triangles: 2 indices is not a whole number of triangles"},
        {R"({"type": "MeshCollider", "mesh": "meshes/broken.json"})",
         "MeshCollider.mesh: meshes/broken.json: vertices[1]: expected [x, y, z]"},
    };
    // The cases share one world. FailedLoad clears the log first, so the error it returns belongs
    // to this case; with no error it returns an empty string, which fails the search below.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.component);
        std::string error = FailedLoad(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                       c.component + "]}]}");
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A collider left behind by a failed load would show here, and would still be counted in
        // the cases after it.
        EXPECT_EQ(physics().colliderCount(), 0u);
    }
}

TEST_F(PhysicsContentTest, AMeshColliderMadeInCodeWorksOnceItHasAMesh) {
    GameObject* ghost = world().CreateGameObject("Ghost");
    // Adding the component without a mesh logs an error but still yields a usable collider, which
    // is given its mesh below.
    auto* collider = world().AddComponent<MeshCollider>(*ghost);
    EXPECT_TRUE(logs().Contains("/Ghost: MeshCollider cannot work: it has no mesh", LogLevel::Error));
    EXPECT_EQ(physics().colliderCount(), 0u);
    WriteQuadMesh("meshes/quad.json");
    collider->SetMesh(world().assets().Load<Mesh>("meshes/quad.json"));
    EXPECT_EQ(physics().colliderCount(), 1u);
    // The quad spans -1 to 1 in x and z at y = 0, so this downward ray meets it one unit below its
    // start.
    EXPECT_TRUE(physics().Raycast({0.5f, 1, 0.5f}, {0, -1, 0}));
}

TEST_F(PhysicsContentTest, InstantiatedCopiesKeepTheirSettingsAndJoinTheWorld) {
    WriteQuadMesh("meshes/quad.json");
    LoadScene(R"({"objects": [
        {"name": "Template", "active": false, "components": [
            {"type": "MeshCollider", "mesh": "meshes/quad.json", "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2, "center": [0, 1, 0], "enabled": false}]}
    ]})");
    EXPECT_EQ(physics().colliderCount(), 0u);
    GameObject* copy = world().Instantiate(Obj("/Template"), Vector3{5, 0, 0});
    copy->SetActive(true);
    EXPECT_EQ(physics().colliderCount(), 1u);  // the capsule stays disabled
    auto* mesh = copy->GetComponent<MeshCollider>();
    auto* capsule = copy->GetComponent<CapsuleCollider>();
    EXPECT_TRUE(mesh->isTrigger());
    // Comparing pointers shows that the copy shares the template's mesh asset and has not loaded a
    // second one.
    EXPECT_EQ(mesh->mesh().Get(), Comp<MeshCollider>("/Template").mesh().Get());
    EXPECT_FALSE(capsule->enabled());
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_EQ(capsule->center(), (Vector3{0, 1, 0}));
    // The copy's quad covers x from 4 to 6, so this ray does cross it. The same ray hits once
    // triggers are included, which proves that the miss comes from the trigger flag and not from
    // the placement.
    EXPECT_FALSE(physics().Raycast({5, 1, 0}, {0, -1, 0}));  // a trigger
    EXPECT_TRUE(physics().Raycast({5, 1, 0}, {0, -1, 0}, 5, Physics::AllLayers, true));
}

}  // namespace
}  // namespace ss
