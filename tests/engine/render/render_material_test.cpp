/*
 * Loads renderers and cameras from JSON scenes and checks which material or camera the game gets
 * back. Material values start from a shared file or an inline object, but each renderer then holds
 * its own, so a change on one must not show on another or in the loaded asset. Broken materials
 * must fail the load with a message that leads from the object down to the bad key. The camera
 * tests switch candidates off one by one to show the order of choice.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class RenderMaterialTest : public test::WorldFixture {
protected:
    RenderMaterialTest() {
        InstallRender(world());
        content.Write("textures/checker.png", test::ReadTestData("ui/checker.png"));
        content.Write("materials/dissolve.json", R"({"shader": "Custom/Dissolve", "color": "#ff8000",
            "mainTexture": "textures/checker.png", "floats": {"_Progress": 1}})");
        world().assets().SetContentRoot(content.path());
    }
    test::TempDir content;
};

TEST_F(RenderMaterialTest, EachRendererHasItsOwnMaterial) {
    LoadScene(R"({"objects": [
        {"name": "Goon1", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule",
                                          "materials": ["materials/dissolve.json"]}]},
        {"name": "Goon2", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule",
                                          "materials": ["materials/dissolve.json"]}]},
        {"name": "Crate", "components": [{"type": "MeshFilter", "mesh": "cube"},
            {"type": "MeshRenderer", "materials": [{"shader": "Standard", "floats": {"_Glow": 0.5}}]}]}]})");
    // Taken as a mutable reference because the test writes through it; the other goon's material
    // is only read.
    Material& goon1 = *Comp<SkinnedMeshRenderer>("/Goon1").material();
    const Material& goon2 = *Comp<SkinnedMeshRenderer>("/Goon2").material();
    EXPECT_EQ(goon1.shader, "Custom/Dissolve");
    // The green part of #ff8000 is hex 80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(goon1.color.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(goon1.mainTexture, goon2.mainTexture) << "the picture itself is shared";

    // The write has two ways to leak: into the other renderer made from the same file, and into
    // the loaded asset that later renderers start from. Both must still read 1.
    goon1.SetFloat("_Progress", 0.3f);
    EXPECT_FLOAT_EQ(goon2.GetFloat("_Progress"), 1);
    EXPECT_FLOAT_EQ(world().assets().Load<Material>("materials/dissolve.json")->GetFloat("_Progress"), 1);

    // Instantiate copies the current material and not the file's, so the copy starts at 0.3 and
    // not at 1. From then on the two are separate in this direction too.
    GameObject* copy = world().Instantiate(Obj("/Goon1"));
    Material& copied = *copy->GetComponent<SkinnedMeshRenderer>()->material();
    EXPECT_FLOAT_EQ(copied.GetFloat("_Progress"), 0.3f) << "a copy starts from the original's values";
    copied.SetFloat("_Progress", 0);
    EXPECT_FLOAT_EQ(goon1.GetFloat("_Progress"), 0.3f);

    const Material& crate = *Comp<MeshRenderer>("/Crate").material();
    EXPECT_TRUE(crate.HasProperty("_Glow"));
    // The color counts as a property even though the JSON sets only _Glow.
    EXPECT_TRUE(crate.HasProperty("_Color"));
    EXPECT_FALSE(crate.HasProperty("_Progress"));
    EXPECT_FLOAT_EQ(crate.GetFloat("_Glow"), 0.5f);
    // A missing float reads as 0, so a caller that must tell missing from zero has to ask
    // HasProperty.
    EXPECT_EQ(crate.GetFloat("_Progress"), 0);
    EXPECT_NE(Comp<MeshRenderer>("/Crate").meshFilter(), nullptr);
}

TEST_F(RenderMaterialTest, BadMaterialFailsTheLoadNamingFileAndKey) {
    content.Write("materials/bad.json", R"({"shader": "Standard", "floats": {"_Progress": "high"}})");
    const std::pair<const char*, const char*> cases[] = {
        {R"("materials/bad.json")", "materials/bad.json: floats: _Progress: expected a number, got a string"},
        {R"("materials/none.json")", "materials/none.json: file not found"},
        {R"({"shadr": "Standard"})", "MeshRenderer.materials: [0]: shadr: unknown key"},
        {R"({"mainTexture": "textures/none.png"})", "mainTexture: textures/none.png: file not found"},
        {R"(12)", "expected a material path or a material object, got an integer"},
    };
    // The text goes into the materials array as it stands, which is why the path cases carry their
    // own quotes and the 12 does not.
    for (auto [material, message] : cases) {
        std::string error = LoadFailure(R"({"objects": [{"name": "Crate", "components": [
            {"type": "MeshRenderer", "materials": [)" +
                                        std::string(material) + "]}]}]}");
        // The place is the same in all cases: scene, object, field and index in the array. The
        // cause follows it, and for a file it starts with that file's name.
        EXPECT_NE(error.find("Bad: /Crate: MeshRenderer.materials: [0]: "), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

class RenderCameraTest : public test::WorldFixture {
protected:
    RenderCameraTest() { InstallRender(world()); }
};

TEST_F(RenderCameraTest, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    LoadScene(R"({"objects": [
        {"name": "Scope", "components": [{"type": "Camera", "fieldOfView": 9}]},
        {"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    Camera& eyes = Comp<Camera>("/Eyes");
    // Scope comes first in the scene, so getting Eyes shows that the tag outranks the order.
    EXPECT_EQ(Camera::Main(world()), &eyes);
    EXPECT_FLOAT_EQ(eyes.fieldOfView, 60);

    eyes.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world()), &Comp<Camera>("/Scope"));
    // An inactive object rules out its camera just as disabling the component does. With no
    // candidate left the result is null, which callers must expect.
    Obj("/Scope").SetActive(false);
    EXPECT_EQ(Camera::Main(world()), nullptr);
}

}  // namespace
}  // namespace ss
