// The UI drawn into real pixels: small inline scenes over a black target, read back.
#include "engine/gl/ui_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/gl/gl_program.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"
#include "support/gl_test_context.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Pixels read back, addressed with y from the bottom as the UI lays out.
struct Shot {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    Color At(int x, int y) const { return test::GlTestContext::At(rgba, width, x, height - 1 - y); }
    bool Lit(int x, int y) const {
        Color c = At(x, y);
        return c.r + c.g + c.b > 0;
    }
    // The smallest box (in pixels, max exclusive) round every lit pixel; empty when none is lit.
    Rect Ink() const {
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Lit(x, y)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        return x1 > x0 ? Rect::MinMax(x0, y0, x1, y1) : Rect();
    }
};

std::string PrintColor(Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return s.str();
}

::testing::AssertionResult Near(Color got, Color want, float tolerance = 2.5f / 255) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << PrintColor(got) << ", want " << PrintColor(want);
}

// An element at (x, y) with size (w, h) from its parent's lower-left corner.
std::string At(float x, float y, float w, float h) {
    std::ostringstream s;
    s << R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )"
      << R"("anchoredPosition": [)" << x << ", " << y << R"(], "sizeDelta": [)" << w << ", " << h << "]}";
    return s.str();
}

std::string Box(const std::string& name, const std::string& rect, const std::string& image,
                const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + rect + R"(, {"type": "Image", )" + image + "}" +
           extra + "]}";
}

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

class UiRendererTest : public test::WorldFixture {
protected:
    UiRendererTest() { InstallUi(world()); }
    ~UiRendererTest() override { Close(); }

    // A GL target of the given size; false (after skipping or failing the test) when there is no GL.
    void Open(int width, int height) {
        Close();
        ctx_ = std::make_unique<test::GlTestContext>(width, height);
        if (ctx_->available()) textures_ = std::make_unique<gl::GlTextureCache>();
    }
    void Close() {
        renderer_.reset();
        textures_.reset();
        ctx_.reset();
    }
    gl::UiRenderer& Renderer() {
        if (!renderer_)
            renderer_ = std::make_unique<gl::UiRenderer>(*textures_, gl::DefaultFontPath(SS_CONTENT_DIR));
        return *renderer_;
    }

    // A root canvas laid out 1:1 at the reference resolution, with the given children.
    void LoadCanvas(const std::string& children, Vector2 reference = {64, 48}, float match = 0) {
        std::ostringstream s;
        s << R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
              {"type": "Canvas", "referenceResolution": [)"
          << reference.x << ", " << reference.y << R"(], "matchWidthOrHeight": )" << match << R"(}],
              "children": [)"
          << children << "]}]}";
        LoadScene(s.str());
    }

    // The UI drawn over black at the target's size.
    Shot Draw() {
        world().GetService<UiSystem>()->SetScreenSize(ctx_->width(), ctx_->height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Renderer().Draw(world(), ctx_->width(), ctx_->height());
        return {ctx_->Pixels(), ctx_->width(), ctx_->height()};
    }

    std::unique_ptr<test::GlTestContext> ctx_;
    std::unique_ptr<gl::GlTextureCache> textures_;
    std::unique_ptr<gl::UiRenderer> renderer_;
};

std::shared_ptr<Sprite> SolidSprite(Color c) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::make_shared<Texture>();
    s->texture->width = s->texture->height = 2;
    for (int i = 0; i < 4; ++i)
        for (float v : {c.r, c.g, c.b, c.a}) s->texture->pixels.push_back(static_cast<uint8_t>(v * 255));
    return s;
}

TEST_F(UiRendererTest, ImageColourFillsExactlyItsRectAndHiddenOnesDrawNothing) {
    Open(64, 48);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(Box("Red", At(10, 8, 20, 12), R"("color": [1, 0, 0, 1])") + "," +
               Box("Off", At(40, 30, 10, 10), R"("color": [0, 1, 0, 1], "enabled": false)") + "," +
               R"({"name": "Hidden", "active": false, "components": [)" + At(40, 5, 10, 10) +
               R"(, {"type": "Image", "color": [0, 0, 1, 1]}]})");
    Shot s = Draw();
    for (auto [x, y] : {std::pair{10, 8}, {29, 8}, {10, 19}, {29, 19}, {20, 14}})
        EXPECT_TRUE(Near(s.At(x, y), kRed)) << x << ", " << y;
    for (auto [x, y] : {std::pair{9, 8}, {30, 8}, {10, 7}, {10, 20}, {30, 20}})
        EXPECT_TRUE(Near(s.At(x, y), kBlack)) << x << ", " << y;
    EXPECT_EQ(s.Ink(), Rect(10, 8, 20, 12)) << "the disabled image and the inactive object are not drawn";
}

// A turned element (the route arrow turns about z) is drawn turned about its pivot, and so are its
// children; the arrow's half turn about y mirrors it.
TEST_F(UiRendererTest, TurnedElementsAreDrawnTurnedAboutTheirPivot) {
    Open(64, 48);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    // 20 wide, 6 high, pivot at its centre (30, 20); a quarter turn makes it 6 wide, 20 high.
    const std::string centred = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0.5, 0.5], "anchoredPosition": [30, 20], "sizeDelta": [20, 6]})";
    LoadCanvas(R"({"name": "Bar", "transform": {"rotation": [0, 0, 90]}, "components": [)" + centred +
               R"(, {"type": "Image", "color": [1, 0, 0, 1]}]})");
    EXPECT_EQ(Draw().Ink(), Rect(27, 10, 6, 20));
    GameObject& bar = Obj("/Canvas/Bar");
    bar.transform().SetLocalEulerAngles({0, 180, 0});  // mirrored: the same footprint
    EXPECT_EQ(Draw().Ink(), Rect(20, 17, 20, 6));
}

// A 1920×1080 layout pinned to the top-right corner, drawn at 16:9 and at 4:3 with the canvas
// halfway between following the width and the height.
TEST_F(UiRendererTest, CanvasScalesItsReferenceLayoutToTheWindow) {
    const std::string corner = R"({"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-96, -54], "sizeDelta": [192, 108]})";
    for (auto [w, h] : {std::pair{1280, 720}, {960, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Open(w, h);
        SS_REQUIRE_GL_CONTEXT(*ctx_);
        LoadCanvas(Box("Corner", corner, R"("color": [0, 1, 0, 1])"), {1920, 1080}, 0.5f);
        float scale = std::sqrt((w / 1920.0f) * (h / 1080.0f));
        Rect want = Rect::MinMax(w - 288 * scale, h - 162 * scale, w - 96 * scale, h - 54 * scale);
        Rect ink = Draw().Ink();
        EXPECT_NEAR(ink.xMin(), want.xMin(), 1.0f);
        EXPECT_NEAR(ink.yMin(), want.yMin(), 1.0f);
        EXPECT_NEAR(ink.xMax(), want.xMax(), 1.0f);
        EXPECT_NEAR(ink.yMax(), want.yMax(), 1.0f);
    }
}

TEST_F(UiRendererTest, TextSizeFollowsTheCanvasScale) {
    const std::string label = R"({"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "H", "fontSize": 200, "color": [1, 1, 1, 1], "alignment": "middleCenter"}]})";
    float heights[2];
    for (int i : {0, 1}) {
        Open(i == 0 ? 960 : 480, i == 0 ? 540 : 270);
        SS_REQUIRE_GL_CONTEXT(*ctx_);
        LoadCanvas(label, {960, 540}, 0.5f);
        heights[i] = Draw().Ink().height;
    }
    // A capital H of DejaVu Sans is 0.73 em high.
    EXPECT_NEAR(heights[0], 146, 3);
    EXPECT_NEAR(heights[1], heights[0] / 2, 2);
}

TEST_F(UiRendererTest, OverrideSpriteIsShownInsteadOfTheSprite) {
    Open(16, 16);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(Box("Icon", At(0, 0, 16, 16), R"("color": [1, 1, 1, 1])"), {16, 16});
    Image& icon = Comp<Image>("/Canvas/Icon");
    icon.sprite = AssetRef<Sprite>(SolidSprite(kRed));
    EXPECT_TRUE(Near(Draw().At(8, 8), kRed));
    icon.overrideSprite = AssetRef<Sprite>(SolidSprite(kGreen));
    EXPECT_TRUE(Near(Draw().At(8, 8), kGreen));
    icon.overrideSprite = {};
    icon.color = {1, 0, 1, 1};  // multiplies the picture
    EXPECT_TRUE(Near(Draw().At(8, 8), kRed));
    icon.sprite = AssetRef<Sprite>(SolidSprite({0, 1, 1, 1}));
    EXPECT_TRUE(Near(Draw().At(8, 8), kBlue));
}

// A picture drawn larger than its size leaves out the parts with nothing in them; what is left must
// look as the whole picture would: in place, with the filter's fringe round what is shown, and
// no seam where its pieces meet.
TEST_F(UiRendererTest, MostlySeeThroughPictureShowsItsPartsInPlaceWithoutSeams) {
    Open(128, 128);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(Box("Overlay", At(0, 0, 128, 128), R"("color": [1, 1, 1, 1])"), {128, 128});
    // 16 × 16 texels, 8 pixels each; rows from the top. Nothing but an opaque red block (texels
    // x 6-7, rows 2-3) and a half-transparent red band across rows 7-8.
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture>();
    Texture& t = *sprite->texture;
    t.width = t.height = 16;
    t.pixels.assign(16 * 16 * 4, 0);
    auto set = [&](int x, int y, uint8_t alpha) {
        uint8_t* p = &t.pixels[(y * 16 + x) * 4];
        p[0] = 255;
        p[3] = alpha;
    };
    for (int y : {2, 3})
        for (int x : {6, 7}) set(x, y, 255);
    for (int y : {7, 8})
        for (int x = 10; x < 14; ++x) set(x, y, 128);
    Comp<Image>("/Canvas/Overlay").sprite = AssetRef<Sprite>(sprite);
    const Shot s = Draw();
    // The block: pixels x 48-63, y (from the bottom) 96-111.
    EXPECT_TRUE(Near(s.At(56, 104), kRed)) << "the block in its place";
    EXPECT_TRUE(Near(s.At(56, 24), kBlack)) << "not upside down";
    // Past its right edge, in the next cell, the filter still blends some of it in.
    const Color fringe = s.At(64, 104);
    EXPECT_GT(fringe.r, 0.1f) << "the fringe is drawn";
    EXPECT_LT(fringe.r, 0.5f);
    EXPECT_TRUE(Near(s.At(120, 8), kBlack));
    EXPECT_TRUE(Near(s.At(8, 120), kBlack));
    // The band crosses the line between the picture's rows of cells at y = 64: blended once on
    // both sides.
    EXPECT_NEAR(s.At(95, 63).r, 0.5f, 0.03f);
    EXPECT_NEAR(s.At(95, 64).r, 0.5f, 0.03f);
}

// Which quarters of a 40×40 filled image are lit, sampled at the quarters' centres, and where the
// edge of the filled part is.
TEST_F(UiRendererTest, FilledImagesShowTheirFillAmount) {
    struct Case {
        const char* method;
        float amount;
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"horizontal", 0.5f, true, false, true, false},  {"vertical", 0.5f, false, false, true, true},
        {"radial360", 0.25f, false, true, false, false}, {"radial360", 0.75f, false, true, true, true},
        {"horizontal", 0, false, false, false, false},   {"radial360", 1, true, true, true, true},
    };
    Open(64, 48);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(Box("Bar", At(12, 4, 40, 40), R"("color": [1, 1, 1, 1], "imageType": "filled")"));
    Image& bar = Comp<Image>("/Canvas/Bar");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.amount));
        bar.fillMethod = c.method[0] == 'h'   ? FillMethod::Horizontal
                         : c.method[0] == 'v' ? FillMethod::Vertical
                                              : FillMethod::Radial360;
        bar.SetFillAmount(c.amount);
        Shot s = Draw();
        EXPECT_EQ(s.Lit(22, 34), c.topLeft);
        EXPECT_EQ(s.Lit(42, 34), c.topRight);
        EXPECT_EQ(s.Lit(22, 14), c.bottomLeft);
        EXPECT_EQ(s.Lit(42, 14), c.bottomRight);
    }
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.5f);
    Shot h = Draw();
    EXPECT_TRUE(h.Lit(31, 10) && !h.Lit(32, 10)) << "horizontal fill ends halfway";
    bar.fillMethod = FillMethod::Vertical;
    Shot v = Draw();
    EXPECT_TRUE(v.Lit(20, 23) && !v.Lit(20, 24)) << "vertical fill ends halfway";
    bar.fillMethod = FillMethod::Radial360;
    bar.SetFillAmount(0.25f);
    Shot r = Draw();
    EXPECT_TRUE(r.Lit(33, 42) && !r.Lit(30, 42)) << "the radial fill starts at the top, going clockwise";
    EXPECT_TRUE(r.Lit(50, 25) && !r.Lit(50, 22)) << "a quarter turn ends at the right edge's middle";
}

TEST_F(UiRendererTest, TranslucentColourBlendsOverWhatIsBelow) {
    Open(16, 16);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(Box("Below", At(0, 0, 16, 16), R"("color": [0, 0, 1, 1])") + "," +
                   Box("Above", At(0, 0, 8, 16), R"("color": [1, 0, 0, 0.5])"),
               {16, 16});
    Shot s = Draw();
    EXPECT_TRUE(Near(s.At(4, 8), {0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(Near(s.At(12, 8), kBlue));
}

TEST_F(UiRendererTest, MaskClipsItsChildrenButNotItself) {
    Open(64, 48);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(R"({"name": "Window", "components": [)" + At(10, 10, 20, 20) +
               R"(, {"type": "Image", "color": [0, 0, 1, 1]}, {"type": "Mask"}],
        "children": [)" +
               Box("Inside", At(-5, -5, 40, 40), R"("color": [1, 0, 0, 1])") + "]}," +
               Box("Beside", At(40, 10, 10, 10), R"("color": [0, 1, 0, 1])"));
    Shot s = Draw();
    EXPECT_EQ(s.Ink(), Rect(10, 10, 40, 20)) << "nothing of the child outside the mask";
    EXPECT_TRUE(Near(s.At(10, 10), kRed));
    EXPECT_TRUE(Near(s.At(29, 29), kRed));
    EXPECT_TRUE(Near(s.At(30, 15), kBlack));
    EXPECT_TRUE(Near(s.At(45, 15), kGreen)) << "a graphic beside the mask is not clipped";
}

// Ink of a green label in a 200×40 rectangle at (20, 12), by alignment.
TEST_F(UiRendererTest, TextDrawsInItsColourInsideItsRectWhereItsAlignmentSays) {
    Open(240, 64);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    const Rect box(20, 12, 200, 40);
    LoadCanvas(R"({"name": "Label", "components": [)" + At(box.x, box.y, box.width, box.height) +
                   R"(, {"type": "Text", "text": "Score 120", "fontSize": 24, "color": [0, 1, 0, 1]}]})",
               {240, 64});
    Text& label = Comp<Text>("/Canvas/Label");
    auto inkFor = [&](TextAnchor a) {
        label.alignment = a;
        return Draw().Ink();
    };
    Shot s = Draw();
    bool onlyGreen = true, anyFull = false;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            Color c = s.At(x, y);
            onlyGreen = onlyGreen && c.r == 0 && c.b == 0;
            anyFull = anyFull || c.g == 1;
        }
    EXPECT_TRUE(onlyGreen);
    EXPECT_TRUE(anyFull) << "the glyphs are solid in their middles";

    struct Case {
        TextAnchor alignment;
        int column, row;  // 0 left/bottom, 1 centre, 2 right/top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 2},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 0},
                          {TextAnchor::MiddleRight, 2, 1},
                          {TextAnchor::UpperCenter, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Rect ink = inkFor(c.alignment);
        ASSERT_GT(ink.width, 60);
        EXPECT_GE(ink.xMin(), box.xMin());
        EXPECT_LE(ink.xMax(), box.xMax());
        EXPECT_GE(ink.yMin(), box.yMin());
        EXPECT_LE(ink.yMax(), box.yMax());
        float slack = box.width - ink.width;
        float left = ink.xMin() - box.xMin();
        EXPECT_NEAR(left, c.column * slack / 2, 4);
        // The ink sits inside the line box: a gap above the capitals, the descent below.
        float bottom = ink.yMin() - box.yMin();
        if (c.row == 0) {
            EXPECT_NEAR(bottom, 6, 3);
        } else if (c.row == 2) {
            EXPECT_NEAR(box.yMax() - ink.yMax(), 5, 3);
        } else {
            EXPECT_NEAR(ink.center().y, box.center().y + 2, 3);
        }
    }
}

TEST_F(UiRendererTest, LongTextWrapsInsideItsRect) {
    Open(128, 96);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(R"({"name": "Label", "components": [)" + At(4, 4, 120, 88) +
                   R"(, {"type": "Text", "text": "MISSION COMPLETE", "fontSize": 20, "color": [1, 1, 1, 1],
                      "alignment": "middleCenter"}]})",
               {128, 96});
    Rect ink = Draw().Ink();
    EXPECT_GE(ink.xMin(), 4);
    EXPECT_LE(ink.xMax(), 124);
    EXPECT_GT(ink.height, 35) << "two lines";
}

TEST_F(UiRendererTest, EmptyTextAndCharactersTheFontLacksDrawWithoutFailing) {
    Open(160, 40);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    LoadCanvas(R"({"name": "Label", "components": [)" + At(0, 0, 160, 40) +
                   R"(, {"type": "Text", "text": "", "fontSize": 20, "color": [1, 1, 1, 1]}]})",
               {160, 40});
    Text& label = Comp<Text>("/Canvas/Label");
    EXPECT_EQ(Draw().Ink(), Rect());
    for (const char* text : {"\xee\x80\x80",       // private use: the font's missing glyph
                             "\xff\xc3 \xe2\x82",  // not UTF-8
                             "\xc3\xa9t\xc3\xa9 \xc2\xbd \xc3\x9f"}) {
        label.text = text;
        EXPECT_GT(Draw().Ink().width, 5) << text;
    }
    label.text = "ok";
    label.font = "Comic";
    Draw();
    Draw();
    EXPECT_EQ(logs().Count("/Canvas/Label: Text: no font named \"Comic\"; drawn in DejaVuSans"), 1);
}

TEST_F(UiRendererTest, UnreadableFontFileIsAnErrorNamingIt) {
    Open(4, 4);
    SS_REQUIRE_GL_CONTEXT(*ctx_);
    test::TempDir dir;
    dir.Write("fonts/broken.ttf", "not a font at all");
    for (const auto& file : {dir / "fonts/missing.ttf", dir / "fonts/broken.ttf"}) {
        try {
            gl::UiRenderer r(*textures_, file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const gl::GlError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ss
