// The 3D renderer, judged by the pixels it leaves in an off-screen target.
#include "engine/gl/scene_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "support/gl_test_context.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// The target is square, so the 60 degree view is the same across and down. At distance d it spans
// 2 × d × tan 30°: about 3.46 m at the origin, 3 m away, or 18.5 pixels per metre. The sample
// positions in the tests follow from this.
constexpr int kSize = 64;
// This must stay equal to the skyColor written in Scene, because Covered counts whatever differs
// from it.
const Color kSky{0.1f, 0.2f, 0.6f, 1};

// A camera at z = -3 looking along +Z, no ambient light and a sky colour that nothing else uses.
std::string Scene(const std::string& objects, const std::string& settings = "") {
    // The settings text is spliced in after the last RenderSettings field, so it has to begin with
    // a comma. A test may repeat ambientLight or skyColor there and counts on the later value
    // taking effect. The objects get their separating comma here and are passed without one.
    return R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
         "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Settings", "components": [{"type": "RenderSettings", "skyColor": [0.1, 0.2, 0.6, 1],
         "ambientLight": [0, 0, 0, 1])" +
           settings + "}]}" + (objects.empty() ? "" : ",\n" + objects) + "]}";
}

// A unit cube at the origin with an inline material.
std::string Cube(const std::string& material, const std::string& extra = "",
                 const std::string& transform = "") {
    // The extra text stands before the transform field and so must end with a comma, while the
    // transform text is the inside of the braces, without them.
    return R"({"name": "Cube", )" + extra + R"("transform": {)" + transform +
           R"(}, "components": [{"type": "MeshFilter", "mesh": "cube"},
         {"type": "MeshRenderer", "materials": [)" +
           material + "]}]}";
}

// Turned 50 degrees about X, the light shines forward and down. It meets a face that looks at the
// camera 50 degrees off its normal, so cosine lighting gives 1.5 × 0.64, about 0.96 of the
// material's colour.
const std::string kFrontLight =
    R"({"name": "Sun", "transform": {"rotation": [50, 0, 0]},
        "components": [{"type": "Light", "lightType": "directional", "intensity": 1.5}]})";

// Fixture for drawing a JSON scene into a 64 × 64 target and judging single pixels or the
// renderer's counters. A test calls LoadScene, then Render, and may change components and call
// Render again. The renderer lives from the first Render to the end of the test, so what it keeps
// between frames can be tested as well. Members are destroyed in reverse order: the renderer goes
// before the texture cache it was built with, and both go before the context.
class SceneRendererTest : public test::WorldFixture {
protected:
    SceneRendererTest() : ctx(kSize, kSize) { InstallRender(world()); }
    // The check sits in SetUp because googletest does not run a test body after a skip or fatal
    // failure there.
    void SetUp() override { SS_REQUIRE_GL_CONTEXT(ctx); }

    // Draws the world and reads the target back.
    std::vector<uint8_t> Render() {
        // Creation waits until the first draw, after SetUp has checked the context. Tests that
        // call SetShadows before drawing create the renderer themselves in the same way.
        if (!renderer) renderer = std::make_unique<gl::SceneRenderer>(textures);
        ctx.Pixels();  // binds the target
        renderer->Draw(world(), kSize, kSize);
        return ctx.Pixels();
    }
    static Color At(const std::vector<uint8_t>& p, int x, int y) {
        return test::GlTestContext::At(p, kSize, x, y);
    }
    // The sum runs from 0 for black to 3 for white, so a threshold of 1.5 is a middle grey.
    static float Brightness(Color c) { return c.r + c.g + c.b; }
    // Alpha is left out. The default tolerance of 0.02 is about five steps of an 8-bit channel.
    static bool Near(Color a, Color b, float tolerance = 0.02f) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }
    // Pixels that are not the sky.
    static int Covered(const std::vector<uint8_t>& p) {
        // A surface that happens to have the sky's colour would not be counted, so the scenes use
        // colours far from it.
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += !Near(At(p, x, y), kSky);
        return n;
    }

    test::GlTestContext ctx;
    gl::GlTextureCache textures;
    std::unique_ptr<gl::SceneRenderer> renderer;
};

TEST_F(SceneRendererTest, LitCubeShowsItsColourAtTheCentre) {
    // The light scales the three channels alike, so their ratios stay those of the material: 0.2 /
    // 0.8 = 0.25 for red to green and 0.4 / 0.8 = 0.5 for blue to green.
    LoadScene(Scene(Cube(R"({"shader": "Standard", "color": [0.2, 0.8, 0.4, 1]})") + "," + kFrontLight));
    Color c = At(Render(), kSize / 2, kSize / 2);
    ASSERT_FALSE(Near(c, kSky)) << "the cube is not drawn";
    // Same hue as the material: green strongest, red weakest, in the material's proportions.
    EXPECT_NEAR(c.r / c.g, 0.25f, 0.06f) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(c.b / c.g, 0.5f, 0.06f) << c.r << " " << c.g << " " << c.b;
    EXPECT_GT(c.g, 0.5f);
}

TEST_F(SceneRendererTest, FaceTowardTheLightIsBrighterThanTheOther) {
    // Turned 45 degrees: the left face looks toward -X, where the light comes from.
    LoadScene(Scene(
        Cube(R"({"shader": "Standard", "color": [0.8, 0.8, 0.8, 1]})", "", R"("rotation": [0, 45, 0])") +
            R"(, {"name": "Sun", "transform": {"rotation": [0, 90, 0]},
                         "components": [{"type": "Light", "lightType": "directional", "intensity": 1}]})",
        R"(, "ambientLight": [0.2, 0.2, 0.2, 1])"));
    auto p = Render();
    // The turned cube shows its nearest edge in the centre column, and each face reaches about 13
    // pixels to its side, so 6 pixels left and right land well inside the two faces. Cosine
    // lighting adds 0.8 × 0.71 on each channel of the left face, about 1.7 in brightness. The
    // right face has only the ambient 0.8 × 0.2 per channel, 0.48 in all.
    Color lit = At(p, kSize / 2 - 6, kSize / 2), shaded = At(p, kSize / 2 + 6, kSize / 2);
    ASSERT_FALSE(Near(shaded, kSky));
    EXPECT_GT(Brightness(lit), Brightness(shaded) + 0.9f) << Brightness(lit) << " vs " << Brightness(shaded);
    EXPECT_GT(Brightness(shaded), 0.3f) << "the ambient term lights the shaded face";
}

// One scene that must leave nothing but sky. The name becomes part of the test's name, so it may
// hold only letters and digits.
struct HiddenCase {
    const char* name;
    const char* objects;
};

class SceneRendererHiddenTest : public SceneRendererTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(SceneRendererHiddenTest, DrawsNothing) {
    LoadScene(Scene(GetParam().objects));
    auto p = Render();
    // Counting the whole target also catches a stray pixel away from the centre.
    EXPECT_EQ(Covered(p), 0);
    EXPECT_TRUE(Near(At(p, kSize / 2, kSize / 2), kSky));
}

// The materials are red and, but for the dissolving one, unlit, so anything drawn would show
// without a light in the scene. The last cube, at z = -8, is 5 m behind the camera, which stands
// at z = -3.
const HiddenCase kHidden[] = {
    {"DisabledRenderer", R"({"name": "Cube", "components": [{"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "enabled": false, "materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}]})"},
    {"InactiveObject",
     R"({"name": "Cube", "active": false, "components": [{"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}]})"},
    {"InactiveParent", R"({"name": "Group", "active": false, "children": [{"name": "Cube",
        "components": [{"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}]}]})"},
    {"FullyDissolved", R"({"name": "Cube", "components": [{"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": [{"shader": "Dissolve", "color": [1, 0, 0, 1],
                                                "floats": {"_Progress": 0}}]}]})"},
    {"BehindTheCamera", R"({"name": "Cube", "transform": {"position": [0, 0, -8]},
        "components": [{"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}]})"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererHiddenTest, ::testing::ValuesIn(kHidden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRendererTest, SkinnedMeshFollowsItsParentsTransform) {
    // The parent moves and scales the body to the right half of the view.
    LoadScene(Scene(R"({"name": "Rig", "transform": {"position": [0.8, 0, 0], "scale": [0.5, 2, 0.5]},
        "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "cube",
                      "materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}]}]})"));
    // The body has no transform of its own. Through its parent it spans x from 0.55 to 1.05 and y
    // from -1 to 1, which is roughly columns 43 to 53. Column 48 is therefore inside it and the
    // centre is not. Row 16 lies about 0.8 m up, which an unstretched cube, ending at 0.5 m, would
    // not reach.
    auto p = Render();
    EXPECT_TRUE(Near(At(p, kSize / 2, kSize / 2), kSky));
    EXPECT_TRUE(Near(At(p, kSize * 3 / 4, kSize / 2), Color::red()));
    EXPECT_TRUE(Near(At(p, kSize * 3 / 4, kSize / 4), Color::red())) << "stretched upwards by the parent";
    EXPECT_TRUE(Near(At(p, kSize / 4, kSize / 2), kSky));
}

TEST_F(SceneRendererTest, CullsWhatIsOutsideTheView) {
    LoadScene(Scene(Cube(R"({"shader": "Unlit"})", "", R"("position": [0, 0, -8])")));
    Render();
    // The counters are checked because the pixels cannot tell: a mesh sent to GL from behind the
    // camera would be clipped and leave the same picture.
    EXPECT_EQ(renderer->lastFrame().meshDraws, 0);
    EXPECT_EQ(renderer->lastFrame().culled, 1);
}

// "_Progress" is what is left of the body: 1 whole, falling to 0 as it dissolves.
TEST_F(SceneRendererTest, DissolveRemovesTheMeshAsProgressFalls) {
    LoadScene(
        Scene(Cube(R"({"shader": "Dissolve", "color": [0.9, 0.9, 0.9, 1], "floats": {"_Progress": 1}})") +
              "," + kFrontLight));
    const int whole = Covered(Render());
    // The test edits the material the renderer component holds, so each new value has to show at
    // the next draw without reloading the scene.
    Material& m = *Comp<MeshRenderer>("/Cube").material();
    m.SetFloat("_Progress", 0.5f);
    const int half = Covered(Render());
    m.SetFloat("_Progress", 0);
    const int gone = Covered(Render());
    // The cube's front face is 2.5 m away and about 22 pixels wide, so it covers some 490 pixels.
    // The bounds for half progress are loose, since only a partial loss is required, not an exact
    // half.
    EXPECT_GT(whole, 300);
    EXPECT_LT(half, whole * 0.9);
    EXPECT_GT(half, whole * 0.1);
    EXPECT_EQ(gone, 0);
}

TEST_F(SceneRendererTest, NarrowerFieldOfViewCoversMorePixels) {
    LoadScene(Scene(Cube(R"({"shader": "Unlit", "color": [1, 0, 0, 1]})")));
    const int wide = Covered(Render());
    Comp<Camera>("/Camera").fieldOfView = 30;  // the scope's zoom
    const int narrow = Covered(Render());
    EXPECT_GT(wide, 100);
    // Halving the angle enlarges the picture by tan 30° / tan 15°, about 2.15, and so the area by
    // about 4.6. The face still fits in the narrower view, so none of that gain is cut off.
    EXPECT_GT(narrow, wide * 3);
}

TEST_F(SceneRendererTest, SkyFillsTheBackgroundAndFogTintsDistantSurfaces) {
    LoadScene(Scene(Cube(R"({"shader": "Unlit", "color": [1, 0, 0, 1]})", "",
                         R"("position": [0, 0, 40], "scale": [20, 20, 1])"),
                    R"(, "fogColor": [0.5, 0.5, 0.5, 1], "fogDensity": 0.2)"));
    // The cube's near side is at z = 39.5, 42.5 m from the camera, and density times distance is
    // 8.5, enough for exponential fog to hide the red. The cube covers only the middle of the
    // view, so the corner shows the sky, which must stay free of fog.
    auto p = Render();
    EXPECT_TRUE(Near(At(p, 0, 0), kSky));
    EXPECT_TRUE(Near(At(p, kSize / 2, kSize / 2), Color{0.5f, 0.5f, 0.5f}, 0.03f)) << "43 m in thick fog";

    // The setting is changed on the live component and must be read again at the next draw.
    Comp<RenderSettings>("/Settings").fogDensity = 0;
    EXPECT_TRUE(Near(At(Render(), kSize / 2, kSize / 2), Color::red()));
}

TEST_F(SceneRendererTest, CameraBackgroundWithoutRenderSettings) {
    // Scene is not used here because it always adds a RenderSettings. The camera carries no tag
    // either, and its background colour is still expected.
    LoadScene(
        R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "backgroundColor": [0, 1, 0, 1]}]}]})");
    EXPECT_TRUE(Near(At(Render(), 3, 3), Color{0, 1, 0}));
}

TEST_F(SceneRendererTest, ParticlesAndLinesPutPixelsOnScreen) {
    LoadScene(Scene(R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                         "startSpeed": 0, "startSize": 0.5, "startColor": [1, 1, 0, 1],
                         "material": {"shader": "Additive", "color": [1, 1, 1, 1]}}]},
                       {"name": "Tracer", "components": [{"type": "LineRenderer", "width": 0.1,
                         "positions": [[-2, -0.8, 0], [2, -0.8, 0]], "color": [1, 0, 1, 1],
                         "materials": [{"shader": "Additive"}]}]})"));
    EXPECT_TRUE(Near(At(Render(), kSize / 2, kSize / 2), kSky)) << "no particle yet";
    // With playOnAwake off and no start speed, the particles exist only from this call and stay at
    // the origin. No world frame runs before the next draw, so none of the five has aged.
    Comp<ParticleSystem>("/Sparks").Emit(5);
    auto p = Render();
    Color centre = At(p, kSize / 2, kSize / 2);
    // Additive drawing puts yellow on top of the sky: red 0.1 + 1 and green 0.2 + 1 both end at
    // full, while the sky alone has neither above 0.2.
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_EQ(renderer->lastFrame().particles, 5);
    EXPECT_EQ(renderer->lastFrame().lineSegments, 1);
    // The tracer crosses the lower part of the view.
    int magenta = 0;
    // Row 0 is the top, so this walks the lower half of the centre column. The line at y = -0.8 is
    // about 15 pixels below the centre and roughly two pixels thick.
    for (int y = kSize / 2; y < kSize; ++y)
        magenta += At(p, kSize / 2, y).r > 0.9f && At(p, kSize / 2, y).b > 0.9f;
    EXPECT_GT(magenta, 0);
}

TEST_F(SceneRendererTest, PointLightIntensityBrightensTheSurface) {
    LoadScene(Scene(Cube(R"({"shader": "Standard", "color": [0.7, 0.7, 0.7, 1]})") +
                    R"(, {"name": "Flash", "transform": {"position": [0, 0, -1.5]},
                         "components": [{"type": "Light", "lightType": "point", "intensity": 0.3, "range": 6}]})"));
    const float dim = Brightness(At(Render(), kSize / 2, kSize / 2));
    Comp<Light>("/Flash").intensity = 1.2f;  // an explosion's flash
    const float bright = Brightness(At(Render(), kSize / 2, kSize / 2));
    EXPECT_GT(dim, 0.1f);
    // The intensity rises fourfold, from 0.3 to 1.2. Asking for 2.5 times leaves room for a
    // channel that reaches full brightness.
    EXPECT_GT(bright, dim * 2.5f);
    Obj("/Flash").SetActive(false);
    Frames(1);
    // The bound also proves that the cube is still drawn, since the bare sky would have a
    // brightness of 0.9.
    EXPECT_LT(Brightness(At(Render(), kSize / 2, kSize / 2)), 0.02f) << "no light, no ambient: black";
}

// Programs are built for a number of lights: each light switched on must add its share, up to the
// most a draw takes of either kind.
TEST_F(SceneRendererTest, EveryLightSwitchedOnAddsItsShare) {
    // All seven lights are loaded inactive and switched on one by one, so the draws go through
    // each light count from none to four point and three directional lights.
    std::string lights;
    // The four points mirror each other around the view axis, 1 m in front of the cube's face, so
    // each should add about the same at the centre. The intensities are low to keep the sum below
    // full white, where a further light could add nothing visible.
    const char* points[] = {"[-0.6, -0.6, -1.5]", "[0.6, -0.6, -1.5]", "[-0.6, 0.6, -1.5]",
                            "[0.6, 0.6, -1.5]"};
    for (int i = 0; i < 4; ++i)
        lights +=
            R"(, {"name": "P)" + std::to_string(i) + R"(", "active": false, "transform": {"position": )" +
            points[i] +
            R"(}, "components": [{"type": "Light", "lightType": "point", "intensity": 0.15, "range": 6}]})";
    const char* turns[] = {"[10, 20, 0]", "[-10, -20, 0]", "[20, -10, 0]"};
    for (int i = 0; i < 3; ++i)
        lights += R"(, {"name": "D)" + std::to_string(i) +
                  R"(", "active": false, "transform": {"rotation": )" + turns[i] +
                  R"(}, "components": [{"type": "Light", "lightType": "directional", "intensity": 0.1}]})";
    LoadScene(Scene(Cube(R"({"shader": "Standard", "color": [0.5, 0.5, 0.5, 1]})") + lights));
    float last = Brightness(At(Render(), kSize / 2, kSize / 2));
    EXPECT_LT(last, 0.02f) << "no light, no ambient: black";
    // The last brightness carries over from light to light. A light that replaced an earlier one,
    // or was dropped as one too many, would fail to add its 0.03.
    for (const char* name : {"/P0", "/P1", "/P2", "/P3", "/D0", "/D1", "/D2"}) {
        Obj(name).SetActive(true);
        const float now = Brightness(At(Render(), kSize / 2, kSize / 2));
        EXPECT_GT(now, last + 0.03f) << name << " switched on";
        last = now;
    }
}

TEST_F(SceneRendererTest, MissingMainCameraOnlyClears) {
    // The scene is written out here because Scene would add a camera. The sky colour still comes
    // from RenderSettings, which is why Covered can be used.
    LoadScene(R"({"objects": [{"name": "Settings", "components": [{"type": "RenderSettings",
                  "skyColor": [0.1, 0.2, 0.6, 1]}]}, )" +
              Cube(R"({"shader": "Unlit", "color": [1, 0, 0, 1]})") + "]}");
    auto p = Render();
    EXPECT_EQ(Covered(p), 0);
    EXPECT_EQ(renderer->lastFrame().meshDraws, 0);
}

TEST_F(SceneRendererTest, UnknownShaderDrawsAsStandardAndWarnsOnce) {
    LoadScene(Scene(Cube(R"({"shader": "Fancy/Glass", "color": [0.9, 0.2, 0.2, 1]})") + "," + kFrontLight));
    Color c = At(Render(), kSize / 2, kSize / 2);
    // The second draw meets the same material again and must not repeat the warning counted below.
    Render();
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, c.r * 0.5f);
    EXPECT_EQ(logs().Count("unknown shader \"Fancy/Glass\""), 1);
    EXPECT_TRUE(logs().Contains("the material of /Cube", LogLevel::Warning));
}

TEST_F(SceneRendererTest, TransparentSurfacesBlendFarToNear) {
    // The near green square is listed first: drawing in list order would put red on top.
    LoadScene(Scene(R"({"name": "Near", "transform": {"position": [0, 0, 0]},
          "components": [{"type": "MeshFilter", "mesh": "quad"},
          {"type": "MeshRenderer", "materials": [{"shader": "Transparent", "color": [0, 1, 0, 0.5]}]}]},
        {"name": "Far", "transform": {"position": [0, 0, 1]},
          "components": [{"type": "MeshFilter", "mesh": "quad"},
          {"type": "MeshRenderer", "materials": [{"shader": "Transparent", "color": [1, 0, 0, 0.5]}]}]})",
                    R"(, "ambientLight": [1, 1, 1, 1])"));
    Color c = At(Render(), kSize / 2, kSize / 2);
    // With full-strength colours the right order gives this: red over the sky is 0.55 red and 0.1
    // green, then green over that is about 0.28 red and 0.55 green. The wrong order would end near
    // 0.53 red and 0.3 green and fail.
    EXPECT_GT(c.g, c.r + 0.2f) << c.r << " " << c.g;
    EXPECT_GT(c.r, 0.1f) << "the far square shows through";
}

// A cube in front of a wall, the sun behind the camera and to its left: the cube's shadow falls on
// the wall to the right of it.
struct ShadowCase {
    const char* name;
    // This follows other fields in the JSON, so it begins with a comma when it is not empty.
    const char* settings;  // RenderSettings fields
    // This stands before the materials field, so it ends with a comma when it is not empty.
    const char* cube;      // MeshRenderer fields
    // Passed to SetShadows, the renderer's own switch, which is separate from the scene's
    // settings.
    bool rendererOn;
    // The expected result: whether the sampled spot on the wall is darker than without shadows.
    bool shadowed;
};

class SceneRendererShadowTest : public SceneRendererTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SceneRendererShadowTest, CubeDarkensTheWallBehindIt) {
    const ShadowCase& c = GetParam();
    LoadScene(Scene(R"({"name": "Wall", "transform": {"position": [0, 0, 2], "scale": [10, 10, 0.1]},
          "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.8, 0.8, 0.8, 1]}]}]},
        {"name": "Cube", "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", )" +
                        std::string(c.cube) +
                        R"("materials": [{"shader": "Standard", "color": [0.8, 0.2, 0.2, 1]}]}]},
        {"name": "Sun", "transform": {"rotation": [0, 35, 0]},
          "components": [{"type": "Light", "lightType": "directional", "intensity": 1}]})",
                    R"(, "ambientLight": [0.1, 0.1, 0.1, 1])" + std::string(c.settings)));
    // SetShadows is needed before the first draw, so the renderer cannot wait for Render to create
    // it.
    if (!renderer) renderer = std::make_unique<gl::SceneRenderer>(textures);
    renderer->SetShadows(false);
    // The sun shifts a shadow to the right by tan 35°, 0.7 m for each metre of depth, so on the
    // wall's face at z = 1.95 the cube's shadow spans x from about 0.5 to 2.2. The wall is 4.95 m
    // away, where 16 pixels are about 1.4 m: inside the shadow, yet clear of the cube in the
    // camera's view. Drawing once without shadows gives the brightness to compare with.
    const Color unshaded = At(Render(), kSize / 2 + 16, kSize / 2);
    renderer->SetShadows(c.rendererOn);
    auto p = Render();
    const Color behind = At(p, kSize / 2 + 16, kSize / 2), cube = At(p, kSize / 2, kSize / 2);
    // Cosine lighting gives the wall 0.8 × (0.1 + 0.82) per channel, about 2.2 in all. In the
    // shadow only the ambient part remains, 3 × 0.08 = 0.24, which is why the lower bound below is
    // 0.2.
    ASSERT_GT(Brightness(unshaded), 1.5f) << "the wall in the sun";
    EXPECT_GT(cube.r, 0.6f) << "the cube's sunlit face has no shadow of its own";
    if (c.shadowed) {
        EXPECT_LT(Brightness(behind), Brightness(unshaded) * 0.35f)
            << Brightness(behind) << " vs " << Brightness(unshaded);
        EXPECT_GT(Brightness(behind), 0.2f) << "the ambient light still reaches the shadow";
        EXPECT_GT(renderer->lastFrame().shadowDraws, 0);
        // The wall's open part is as bright as without shadows: no acne on lit surfaces.
        const Color open = At(p, kSize / 2 - 16, kSize / 2);
        // The open spot mirrors the shadowed one, on the side toward the sun. It is drawn again
        // with shadows off and compared at the same pixel.
        renderer->SetShadows(false);
        EXPECT_NEAR(Brightness(open), Brightness(At(Render(), kSize / 2 - 16, kSize / 2)), 0.03f);
    } else {
        // When any one of the switches turns the shadow off, the spot must look as it does in the
        // draw without shadows.
        EXPECT_NEAR(Brightness(behind), Brightness(unshaded), 0.03f);
    }
}

// Apart from the first, each row changes one thing from the working setup, so a failure points at
// the switch that was ignored.
const ShadowCase kShadowCases[] = {
    {"On", "", "", true, true},
    {"OffInRenderSettings", R"(, "shadows": false)", "", true, false},
    {"CubeCastsNone", "", R"("castShadows": false, )", true, false},
    {"OffInTheRenderer", "", "", false, false},
    // The wall is 5 m away: a 1 m shadow distance leaves it out of the map.
    {"WallBeyondTheShadowDistance", R"(, "shadowDistance": 1)", "", true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererShadowTest, ::testing::ValuesIn(kShadowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sun is the strongest directional light wherever the scene lists it; its shadow takes its
// light away and leaves the other lights'.
TEST_F(SceneRendererTest, OnlyTheSunsLightIsShadowed) {
    // The weaker Fill light is listed before the sun. If the first directional light were taken
    // instead, the shadow would fall to the left, because Fill shines that way, and the sampled
    // spot would stay lit.
    LoadScene(Scene(R"({"name": "Wall", "transform": {"position": [0, 0, 2], "scale": [10, 10, 0.1]},
          "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.8, 0.8, 0.8, 1]}]}]},
        {"name": "Cube", "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.8, 0.2, 0.2, 1]}]}]},
        {"name": "Fill", "transform": {"rotation": [0, -20, 0]},
          "components": [{"type": "Light", "lightType": "directional", "color": [0.4, 0.4, 1, 1], "intensity": 0.4}]},
        {"name": "Sun", "transform": {"rotation": [0, 35, 0]},
          "components": [{"type": "Light", "lightType": "directional", "intensity": 1}]})",
                    R"(, "ambientLight": [0.1, 0.1, 0.1, 1])"));
    // Each call draws afresh, so the three colours reflect the switches as they stand at that
    // moment. The spot is the same one as in the shadow cases above.
    auto behind = [&] { return At(Render(), kSize / 2 + 16, kSize / 2); };
    if (!renderer) renderer = std::make_unique<gl::SceneRenderer>(textures);
    const Color shadowed = behind();
    renderer->SetShadows(false);
    const Color lit = behind();
    Obj("/Sun").SetActive(false);
    const Color withoutSun = behind();
    EXPECT_GT(Brightness(lit), Brightness(shadowed) + 0.5f) << "the cube's shadow";
    // Shadow and missing sun must give the same colour: what is left in both is the ambient light
    // and the bluish Fill. A shadow that also dimmed Fill would come out darker here.
    EXPECT_TRUE(Near(shadowed, withoutSun, 0.03f))
        << "in the shadow: " << shadowed.r << " " << shadowed.g << " " << shadowed.b
        << "; without the sun: " << withoutSun.r << " " << withoutSun.g << " " << withoutSun.b;
}

// Still casters are drawn into the shadow map once and kept; the picture must stay what a renderer
// drawing every caster afresh makes, also after a kept caster moves or goes.
TEST_F(SceneRendererTest, KeptShadowCastersGiveTheSamePictureAsDrawingThemAfresh) {
    // The wall casts no shadow, so Cube and Post are the only two casters and the counts below
    // refer to them.
    LoadScene(Scene(R"({"name": "Wall", "transform": {"position": [0, 0, 2], "scale": [10, 10, 0.1]},
          "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "castShadows": false,
           "materials": [{"shader": "Standard", "color": [0.8, 0.8, 0.8, 1]}]}]},
        {"name": "Cube", "transform": {"scale": [0.6, 0.6, 0.6]},
          "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.8, 0.2, 0.2, 1]}]}]},
        {"name": "Post", "transform": {"position": [-0.9, 0.6, 0], "scale": [0.3, 0.3, 0.3]},
          "components": [{"type": "MeshFilter", "mesh": "cube"},
          {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.2, 0.8, 0.2, 1]}]}]},
        {"name": "Sun", "transform": {"rotation": [0, 35, 0]},
          "components": [{"type": "Light", "lightType": "directional", "intensity": 1}]})",
                    R"(, "ambientLight": [0.1, 0.1, 0.1, 1])"));
    // Pixels of this frame that differ from what a new renderer draws.
    auto differing = [&](const std::vector<uint8_t>& frame) {
        // The fresh renderer draws into the same target, so the frame under test must have been
        // read back before this is called. It has its own counters and leaves those of the
        // fixture's renderer alone, which lets the test read lastFrame after a comparison.
        gl::SceneRenderer fresh(textures);
        ctx.Pixels();
        fresh.Draw(world(), kSize, kSize);
        EXPECT_EQ(fresh.lastFrame().shadowKept, 0) << "a first frame has nothing settled";
        const auto expected = ctx.Pixels();
        int n = 0;
        // Pixels are four bytes each and are compared exactly, with no tolerance: keeping casters
        // must not change a single channel.
        for (size_t i = 0; i < frame.size(); i += 4)
            n += !std::equal(frame.begin() + i, frame.begin() + i + 4, expected.begin() + i);
        return n;
    };
    // Only draws pass here and no world frames, so casters settle by being drawn unchanged. Twelve
    // draws are enough for both, and the next one is examined.
    for (int i = 0; i < 12; ++i) Render();
    const auto still = Render();
    EXPECT_EQ(renderer->lastFrame().shadowKept, 2) << "both casters settled";
    EXPECT_EQ(renderer->lastFrame().shadowDraws, 0) << "nothing moves: the kept layer is the map";
    EXPECT_EQ(differing(still), 0);

    // The cube moves each frame now: it leaves the kept layer, the post stays in it.
    for (int i = 1; i <= 3; ++i) {
        Obj("Cube").transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
        const auto moving = Render();
        EXPECT_EQ(differing(moving), 0) << "frame " << i;
        // Without this check, a renderer and a fresh one that both ignored the move would still
        // agree.
        EXPECT_NE(moving, still) << "the cube's shadow moved";
    }
    EXPECT_EQ(renderer->lastFrame().shadowKept, 1);
    EXPECT_EQ(renderer->lastFrame().shadowDraws, 1) << "only the moving cube is drawn again";

    // A frame with nothing moving (the kept layer is the map), then the cube turns up elsewhere:
    // its shadow from before is gone from the map too, not only the last frame's.
    Obj("Cube").SetActive(false);
    EXPECT_EQ(differing(Render()), 0);
    // The cube is moved while inactive, so it comes back at a place where the renderer has never
    // drawn it.
    Obj("Cube").transform().SetPosition({-0.4f, -0.6f, 0});
    Obj("Cube").SetActive(true);
    EXPECT_EQ(differing(Render()), 0);

    // A kept caster that is gone throws no shadow any more.
    for (int i = 0; i < 12; ++i) Render();
    // The draws just before let the cube settle at its new place, so both casters are in the kept
    // layer when the post goes. Afterwards the cube alone must remain there.
    Obj("Post").SetActive(false);
    EXPECT_EQ(differing(Render()), 0);
    EXPECT_EQ(renderer->lastFrame().shadowKept, 1);
}

const Color kGreen{0, 1, 0, 1};

// A picture whose upper half is one colour and lower half another, 4 × 4 texels.
std::shared_ptr<Texture> TwoBands(Color top, Color bottom) {
    // Rows are stored from the top, so y below 2 is the upper half. Each texel takes four bytes,
    // red, green, blue and alpha, which makes 64 in all. The cast cuts off fractions, which is
    // exact for the channel values of 0 and 1 used here.
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Color c = y < 2 ? top : bottom;
            for (float v : {c.r, c.g, c.b, c.a}) t->pixels.push_back(static_cast<uint8_t>(v * 255));
        }
    return t;
}

TEST_F(SceneRendererTest, SkyPictureIsLookedUpByViewDirectionAndTintedBySkyColour) {
    LoadScene(Scene(Cube(R"({"shader": "Unlit", "color": [0, 0, 1, 1]})", "",
                         R"("position": [0, 0, 20], "scale": [6, 6, 1])"),
                    R"(, "skyColor": [1, 1, 0.5, 1])"));
    // The tint's red and green are 1, so red and green bands should both keep their colour under
    // it.
    Comp<RenderSettings>("/Settings").skyTexture = AssetRef<Texture>(TwoBands(Color::red(), kGreen));
    Transform& cam = Obj("/Camera").transform();
    // Pitched 60 degrees, the view reaches from 30 degrees above the horizon to straight up, so
    // the cube ahead is out of sight and the centre is far from the seam between the two bands.
    cam.SetPositionAndRotation({0, 0, -3}, Quaternion::Euler(-60, 0, 0));  // up
    EXPECT_TRUE(Near(At(Render(), kSize / 2, kSize / 2), Color::red(), 0.05f));
    cam.SetPositionAndRotation({0, 0, -3}, Quaternion::Euler(60, 0, 0));  // down
    EXPECT_TRUE(Near(At(Render(), kSize / 2, kSize / 2), kGreen, 0.05f));
    // Looking straight ahead, the cube covers the centre, and its plain blue shows that the sky
    // stays behind objects and does not tint them.
    cam.SetPositionAndRotation({0, 0, -3}, Quaternion::identity());
    EXPECT_TRUE(Near(At(Render(), kSize / 2, kSize / 2), Color{0, 0, 1}, 0.02f)) << "the cube hides the sky";
}

TEST_F(SceneRendererTest, TileSizeRepeatsTheTextureByWorldPosition) {
    // A wall 8 m wide facing the camera; with a 1 m tile its two bands repeat every metre upward.
    LoadScene(Scene(Cube(R"({"shader": "Unlit", "color": [1, 1, 1, 1], "floats": {"_TileSize": 1}})", "",
                         R"("position": [0, 0, 1], "scale": [8, 8, 0.1])")));
    // The texture is set on the loaded material, so no picture file is needed.
    Comp<MeshRenderer>("/Cube").material()->mainTexture = AssetRef<Texture>(TwoBands(Color::red(), kGreen));
    auto p = Render();
    // The wall is 4 m away: 64 pixels cover 4.6 m, so a column crosses about nine bands.
    int changes = 0;
    // This counts the flips between red and green down the centre column. The wall reaches past
    // the view above and below, so no sky adds a flip. Seven instead of nine leaves room for where
    // the bands start.
    for (int y = 1; y < kSize; ++y)
        changes += (At(p, kSize / 2, y).r > 0.5f) != (At(p, kSize / 2, y - 1).r > 0.5f);
    EXPECT_GE(changes, 7);
    // A tile size of 0 turns tiling by world position off. The picture then spans the 8 m face
    // once, and its one seam lies at the middle of the view.
    Comp<MeshRenderer>("/Cube").material()->SetFloat("_TileSize", 0);
    p = Render();
    changes = 0;
    for (int y = 1; y < kSize; ++y)
        changes += (At(p, kSize / 2, y).r > 0.5f) != (At(p, kSize / 2, y - 1).r > 0.5f);
    EXPECT_LE(changes, 1) << "without a tile size the face's uv spans the picture once";
}

TEST_F(SceneRendererTest, MeshFileWithoutNormalsIsLitAndItsBuffersGoWithIt) {
    LoadScene(Scene(kFrontLight));
    GameObject* obj = world().CreateGameObject("Tri");
    // A triangle facing the camera, without vn lines.
    obj->AddComponent<MeshFilter>()->mesh =
        MeshSource{"tri.obj", ParseObj("v -1 -1 0\nv 0 1 0\nv 1 -1 0\nf 1 2 3\n", "tri.obj")};
    // The corners are ordered so that the triangle's cross product points along -Z, toward the
    // camera, which is the side a computed normal must light.
    obj->AddComponent<MeshRenderer>()->materials.push_back(Material{});
    Frames(1);
    Color c = At(Render(), kSize / 2, kSize / 2);
    EXPECT_GT(Brightness(c), 1.5f) << "lit from the front";
    Render();
    // Two draws have passed by now, so a count of one shows that the second reused the buffers of
    // the first.
    EXPECT_EQ(renderer->uploadedMeshes(), 1u) << "uploaded once";
    world().Destroy(obj);
    Frames(1);
    // The buffers are counted after a further draw, which gives the renderer a chance to notice
    // that the destroyed object's mesh is gone.
    Render();
    EXPECT_EQ(renderer->uploadedMeshes(), 0u);
}

}  // namespace
}  // namespace ss
