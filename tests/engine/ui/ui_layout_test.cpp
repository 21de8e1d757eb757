/*
 * Checks how anchors, pivots, scale and the canvas scaler turn layout values into screen
 * rectangles, and how bad layout values are handled. Tests load a scene, set the screen size and
 * read the rectangles or the scale factor directly, with no frame in between. Results are in
 * screen pixels from the lower-left corner, while the JSON holds canvas units, so the scale factor
 * links the two. Values that are wrong in content stop the load, while the setters called from
 * code clamp or refuse them.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ss {
namespace {

using uitest::UiFixture;

// The tolerance of a hundredth of a pixel takes up the rounding from scaling; the text tells which
// case and element failed.
void ExpectRect(const Rect& r, Rect want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.width, want.width, 0.01f) << what;
    EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}

class UiLayoutTest : public UiFixture {
protected:
    // A match of 0 makes the canvas follow the screen's width, 1 its height. The children cover
    // the kinds of placement: pinned to the centre or a corner, stretched, nested, and scaled with
    // a child of its own.
    void LoadHud(float match) {
        LoadScene(R"({"objects": [{"name": "Hud", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": )" +
                  std::to_string(match) + R"(}],
          "children": [
            {"name": "Centre", "components": [{"type": "RectTransform", "sizeDelta": [200, 100],
                                               "anchoredPosition": [10, 20]}],
             "children": [{"name": "LeftHalf", "components": [{"type": "RectTransform",
                 "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}]}]},
            {"name": "Frame", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                              "sizeDelta": [-40, -40]}]},
            {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                 "pivot": [1, 1], "sizeDelta": [300, 80], "anchoredPosition": [-10, -10]}]},
            {"name": "Grown", "transform": {"scale": [2, 2, 1]},
             "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "sizeDelta": [50, 50], "anchoredPosition": [100, 100]}],
             "children": [{"name": "Inner", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
                 "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [10, 10]}]}]}
          ]}]})");
    }
    Rect RectOf(std::string_view path) { return Comp<RectTransform>(path).ScreenRect(); }
};

// Pinned, stretched, nested and scaled elements on a landscape screen and on a wide phone, with
// the canvas following the width (everything scales) or the height (the extra width is added).
TEST_F(UiLayoutTest, ElementsFollowAnchorsAtEveryAspectRatio) {
    struct Case {
        float width, height, match;
        Rect centre, leftHalf, frame, corner, grown, inner;
    };
    // In the first case a unit is a pixel. Centre begins at 960 + 10 - 100 = 870 and 540 + 20 - 50
    // = 510. Frame loses 40 in size, 20 on each side. Corner ends at 1920 - 10 = 1910 and so
    // begins at 1610. Grown is 50 units at scale 2, so it covers 100 to 200, and Inner, 10 units
    // doubled to 20, fills its upper right corner from 180.
    const Case cases[] = {
        {1920,
         1080,
         0,
         {870, 510, 200, 100},
         {870, 510, 100, 100},
         {20, 20, 1880, 1040},
         {1610, 990, 300, 80},
         {100, 100, 100, 100},
         {180, 180, 20, 20}},
        // 20:9 following the height: one unit is still one pixel and the stretched frame widens.
        {2400,
         1080,
         1,
         {1110, 510, 200, 100},
         {1110, 510, 100, 100},
         {20, 20, 2360, 1040},
         {2090, 990, 300, 80},
         {100, 100, 100, 100},
         {180, 180, 20, 20}},
        // 20:9 following the width: everything is 1.25 times larger and the canvas is 864 units high.
        {2400,
         1080,
         0,
         {1087.5f, 502.5f, 250, 125},
         {1087.5f, 502.5f, 125, 125},
         {25, 25, 2350, 1030},
         {2012.5f, 967.5f, 375, 100},
         {125, 125, 125, 125},
         {225, 225, 25, 25}},
    };
    for (const Case& c : cases) {
        std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        // The scene is loaded anew because the match differs between cases. The screen size is set
        // afterwards, so the rectangles must follow a change made to a canvas that is already
        // loaded.
        LoadHud(c.match);
        ui().SetScreenSize(c.width, c.height);
        ExpectRect(RectOf("/Hud"), {0, 0, c.width, c.height}, what + " canvas");
        ExpectRect(RectOf("/Hud/Centre"), c.centre, what + " centre");
        ExpectRect(RectOf("/Hud/Centre/LeftHalf"), c.leftHalf, what + " left half");
        ExpectRect(RectOf("/Hud/Frame"), c.frame, what + " frame");
        ExpectRect(RectOf("/Hud/Corner"), c.corner, what + " corner");
        ExpectRect(RectOf("/Hud/Grown"), c.grown, what + " grown");
        ExpectRect(RectOf("/Hud/Grown/Inner"), c.inner, what + " inner");
    }
}

TEST_F(UiLayoutTest, MatchBlendsWidthAndHeightLogarithmically) {
    LoadHud(0.5f);
    // The ratios to the reference size are 3840 / 1920 = 2 and 1080 / 1080 = 1. Blended half and
    // half by their logarithms they give the square root of 2, about 1.414; a plain average would
    // give 1.5.
    ui().SetScreenSize(3840, 1080);  // twice the width, the same height
    EXPECT_NEAR(Comp<Canvas>("/Hud").scaleFactor(), std::sqrt(2.0f), 1e-4f);
}

// Expand keeps the whole reference area on screen at any shape: upright it follows the width,
// on a wide screen the height; shrink does the opposite and fills the screen with it.
TEST_F(UiLayoutTest, ExpandAndShrinkFollowTheShorterOrLongerSide) {
    struct Case {
        const char* mode;
        float width, height, scale;
    };
    // Expand takes the smaller of the two ratios, shrink the larger. For 720x1280 they are 720 /
    // 1920 = 0.375 and 1280 / 1080, about 1.185. The match of 0.5 in the scene must have no effect
    // in these modes.
    const Case cases[] = {
        {"expand", 720, 1280, 0.375f},         {"expand", 2400, 1080, 1},     {"expand", 3840, 2160, 2},
        {"shrink", 720, 1280, 1280.0f / 1080}, {"shrink", 2400, 1080, 1.25f},
    };
    for (const Case& c : cases) {
        LoadScene(std::string(R"({"objects": [{"name": "Hud", "components": [{"type": "RectTransform"},
            {"type": "Canvas", "matchWidthOrHeight": 0.5, "screenMatchMode": ")") +
                  c.mode + R"("}]}]})");
        ui().SetScreenSize(c.width, c.height);
        EXPECT_NEAR(Comp<Canvas>("/Hud").scaleFactor(), c.scale, 1e-4f)
            << c.mode << " " << c.width << "x" << c.height;
    }
}

// Without a canvas above it there is nothing to lay the element out in; the answer is an empty
// rectangle and a null canvas, not a failure.
TEST_F(UiLayoutTest, ElementOutsideACanvasHasNoScreenRect) {
    LoadScene(R"({"objects": [{"name": "Loose", "components": [{"type": "RectTransform"}]}]})");
    EXPECT_EQ(Comp<RectTransform>("/Loose").ScreenRect(), Rect());
    EXPECT_EQ(Comp<RectTransform>("/Loose").canvas(), nullptr);
}

TEST_F(UiLayoutTest, BadScreenSizeIsRefusedAndLogged) {
    ui().SetScreenSize(0, 600);
    // The refused call leaves the earlier size in place, here the one the UI started with.
    EXPECT_EQ(ui().screenSize(), (Vector2{1920, 1080}));
    EXPECT_TRUE(logs().Contains("SetScreenSize(0.000000, 600.000000)", LogLevel::Error));
}

TEST_F(UiLayoutTest, FillAmountIsClampedFromContentAndCode) {
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.25f, 0.25f}, {3, 1}};
    for (auto [given, want] : cases) {
        LoadScene(R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "imageType": "filled",
            "fillAmount": )" +
                  std::to_string(given) + "}]}]}");
        EXPECT_FLOAT_EQ(Comp<Image>("/Bar").fillAmount(), want) << "from content " << given;
        // Moves the value away from what the load left; otherwise a setter that did nothing would
        // pass the next check.
        Comp<Image>("/Bar").SetFillAmount(0.5f);
        Comp<Image>("/Bar").SetFillAmount(given);
        EXPECT_FLOAT_EQ(Comp<Image>("/Bar").fillAmount(), want) << "from code " << given;
    }
    // NaN compares false with either limit, so plain comparisons could let it through. The last
    // case left the amount at 1, so the 0 has to come from this call.
    Comp<Image>("/Bar").SetFillAmount(std::nanf(""));
    EXPECT_EQ(Comp<Image>("/Bar").fillAmount(), 0.0f);
}

TEST_F(UiLayoutTest, BadCanvasAndTextValuesFailTheLoad) {
    // Each pair holds a component with one bad value and the part of the message that must name
    // its field. Unlike the fill amount, these values are not clamped.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Canvas", "matchWidthOrHeight": 1.5})",
         "Canvas.matchWidthOrHeight: must be within 0..1"},
        {R"({"type": "Canvas", "referenceResolution": [0, 1080]})", "Canvas.referenceResolution: both sides"},
        {R"({"type": "Text", "fontSize": 0})", "Text.fontSize: must be above 0"},
        {R"({"type": "Text", "alignment": "centre"})", "Text.alignment: unknown value \"centre\""},
    };
    for (auto [component, message] : cases) {
        std::string error =
            LoadFailure(R"({"objects": [{"name": "Hud", "components": [)" + std::string(component) + "]}]}");
        // The message must also name the object, so that the place can be found in a large scene.
        EXPECT_NE(error.find("Bad: /Hud: "), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ss
