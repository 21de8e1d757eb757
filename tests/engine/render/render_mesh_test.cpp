/*
 * Checks mesh geometry from both of its sources, the built-in shapes and OBJ files. Shapes are
 * made directly by name, and each triangle is compared with the normals of its corners. OBJ files
 * are written to a temporary content folder and loaded through a MeshFilter in a scene, so the
 * tests also cover how a mesh name in the JSON is resolved and how failures are reported.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_filter.h"
#include "engine/render/render_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class RenderMeshTest : public test::WorldFixture {
protected:
    RenderMeshTest() {
        InstallRender(world());
        world().assets().SetContentRoot(content.path());
    }
    test::TempDir content;
};

// Compares axis by axis, so a failure shows which axis is off, and what tells which shape it was.
void ExpectVec(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Every triangle of a built-in shape winds towards the side its normals face, and the shapes have
// the sizes content is written against.
TEST_F(RenderMeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    const std::pair<const char*, Vector3> cases[] = {
        {"cube", {1, 1, 1}},     {"sphere", {1, 1, 1}},  {"capsule", {1, 2, 1}},
        {"cylinder", {1, 2, 1}}, {"plane", {10, 0, 10}}, {"quad", {1, 1, 0}},
    };
    for (auto [name, size] : cases) {
        auto mesh = RenderMesh::Primitive(name);
        ASSERT_TRUE(mesh) << name;
        ExpectVec(mesh->bounds.size, size, name);
        ExpectVec(mesh->bounds.center, {0, 0, 0}, name);
        // Normals and uvs run parallel to the vertices, so one index from the triangle list serves
        // all three arrays.
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size()) << name;
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size()) << name;
        ASSERT_EQ(mesh->triangles.size() % 3, 0u) << name;
        int faced = 0;
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            uint32_t a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
            // This has to stop the test, because the next lines use the indices to read the
            // arrays.
            ASSERT_LT(std::max({a, b, c}), mesh->vertices.size()) << name;
            Vector3 face =
                Vector3::Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
            if (face.magnitude() < 1e-6f) continue;  // the closed-up poles of a sphere
            // The sum of the corner normals stands for the triangle's own facing. On curved shapes
            // the three differ, so the test asks only for the same side and not for the same
            // direction.
            Vector3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
            EXPECT_GT(Vector3::Dot(face, n), 0) << name << " triangle " << i / 3;
            ++faced;
        }
        // Skipped triangles prove nothing, so a shape with none left to compare must fail here.
        EXPECT_GT(faced, 0) << name;
    }
    EXPECT_EQ(RenderMesh::Primitive("cubee"), nullptr);
}

TEST_F(RenderMeshTest, ObjFilesLoadAsMeshes) {
    // The second face counts from the end of each list: with four vertices, -4 is the first, -2
    // the third and -1 the fourth. It therefore names corners the first face already uses.
    content.Write("meshes/panel.obj", R"(# a square in two ways of counting
o Panel
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
f 1/1/1 2/2/1 3/3/1 4/4/1
f -4/-4/-1 -2/-2/-1 -1/-1/-1
)");
    LoadScene(
        R"({"objects": [{"name": "Panel", "components": [{"type": "MeshFilter", "mesh": "meshes/panel.obj"}]}]})");
    const RenderMesh& m = *Comp<MeshFilter>("/Panel").mesh.mesh;
    EXPECT_EQ(m.vertices.size(), 4u) << "corners with the same position, uv and normal are shared";
    // The four-cornered face is split as a fan from its first corner into 0 1 2 and 0 2 3; the
    // second face adds 0 2 3 again. Repeated triangles are kept, only corners are merged.
    EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
    EXPECT_EQ(m.uv[2], (Vector2{1, 1}));
    ExpectVec(m.bounds.size, {1, 1, 0}, "panel");
}

TEST_F(RenderMeshTest, BadMeshFailsTheLoadNamingTheLine) {
    content.Write("meshes/bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 9\n");
    content.Write("meshes/short.obj", "v 0 0\n");
    const std::pair<const char*, const char*> cases[] = {
        {"meshes/bad.obj", "meshes/bad.obj:5: face corner \"9\" refers to a missing vertex"},
        {"meshes/short.obj", "meshes/short.obj:1: v needs 3 numbers"},
        {"cubee", "unknown primitive \"cubee\" (expected cube, sphere"},
        {"meshes/none.obj", "meshes/none.obj: file not found"},
    };
    for (auto [mesh, message] : cases) {
        std::string error = LoadFailure(R"({"objects": [{"name": "Thing", "components": [
            {"type": "MeshFilter", "mesh": ")" +
                                        std::string(mesh) + R"("}]}]})");
        // The scene, object and field come first, then the mesh error with its file and line, so
        // both ends of the problem are named.
        EXPECT_NE(error.find("Bad: /Thing: MeshFilter.mesh: "), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ss
