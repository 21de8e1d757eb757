// Skinned characters drawn by the scene renderer: the bones' pose moves the mesh on the GPU.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/gl/scene_renderer.h"
#include "engine/render/render_module.h"
#include "support/gl_test_context.h"
#include "support/test_model.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Draws one skinned character twice through the scene renderer and compares which pixels it
// covers, to show that the animated pose reaches the drawn mesh. The fixture writes a model and a
// looping walk controller into a temporary content root, which the scene's asset paths refer to.
// Render() returns the picture's pixels and Red() reduces them to a mask, so the test compares
// coverage and not exact shades.
constexpr int kSize = 64;

class SkinnedRenderTest : public test::WorldFixture {
protected:
    SkinnedRenderTest() : ctx(kSize, kSize) {
        InstallRender(world());
        InstallAnim(world());
        world().assets().SetContentRoot(dir.path());
        test::WriteSkinnedColumn(dir / "models/column.glb");
        dir.Write("controllers/walk.json", R"({"layers": [{"name": "Base Layer", "defaultState": "Walk",
            "states": [{"name": "Walk", "clip": "models/column.glb#Walk", "loop": true}]}]})");
    }
    void SetUp() override { SS_REQUIRE_GL_CONTEXT(ctx); }

    std::vector<uint8_t> Render() {
        // Built on the first draw, so after SetUp has checked for a GL context, and kept so that
        // lastFrame() can be read afterwards.
        if (!renderer) renderer = std::make_unique<gl::SceneRenderer>(textures);
        ctx.Pixels();
        renderer->Draw(world(), kSize, kSize);
        return ctx.Pixels();
    }
    // Red pixels: the model's own base colour, lit.
    static std::vector<bool> Red(const std::vector<uint8_t>& p) {
        std::vector<bool> red;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                Color c = test::GlTestContext::At(p, kSize, x, y);
                // The sky has no red, so it fails the first test; the second rejects greys and
                // whites, where red is not over twice green.
                red.push_back(c.r > 0.3f && c.r > 2 * c.g);
            }
        return red;
    }

    test::TempDir dir;
    test::GlTestContext ctx;
    gl::GlTextureCache textures;
    // Destroyed first, before the textures it was built with and the context declared above them.
    std::unique_ptr<gl::SceneRenderer> renderer;
};

TEST_F(SkinnedRenderTest, WalkClipMovesTheDrawnMeshAwayFromTheBindPose) {
    // Seen from the side (-X), so the sway about X tilts the column across the picture.
    LoadScene(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": [-5, 1, 0], "rotation": [0, 90, 0]},
         "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Settings", "components": [{"type": "RenderSettings", "skyColor": [0, 0, 0.3, 1],
                                             "ambientLight": [0.5, 0.5, 0.5, 1]}]},
        {"name": "Char", "components": [{"type": "Animator", "controller": "controllers/walk.json"}],
         "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "models/column.glb#Column"}]}]}
    ]})");
    // Taken before any Seconds() call, so the clip has not been advanced yet.
    const auto bind = Red(Render());
    int drawn = 0;
    for (bool b : bind) drawn += b;
    ASSERT_GT(drawn, 40) << "the column is drawn in the model's red";
    EXPECT_EQ(renderer->lastFrame().skinned, 1);

    Seconds(0.5);  // the sway's widest point
    const auto walked = Red(Render());
    int changed = 0;
    // Counts pixels left as well as pixels newly covered: 16 of each make 32, enough to pass.
    for (size_t i = 0; i < bind.size(); ++i) changed += bind[i] != walked[i];
    EXPECT_GT(changed, 30) << "the posed column covers other pixels than the bind pose";
}

}  // namespace
}  // namespace ss
