/*
 * Checks how pointer input finds its way to controls: which element a tap hits, which control
 * scheme is shown, and how presses, clicks and look drags are told apart. Scenes are put together
 * from JSON pieces, with buttons that report to a Recorder at /Handler. Pointer calls are queued
 * and handled by the next frame, so tests run Frames(1) before they look at calls or state. Click
 * goes straight to a button and needs neither a pointer nor a frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ss {
namespace {

using uitest::At;
using uitest::Calls;
using uitest::UiFixture;

// A button that says its own name when clicked.
std::string NamedButton(const std::string& name, float x, float y, float w, float h,
                        const std::string& objectExtra = "", const std::string& buttonExtra = "",
                        const std::string& children = "[]") {
    // The extras are pasted in as they are, so each must start with a comma: objectExtra lands
    // among the keys of the object, buttonExtra inside the Button component. The children argument
    // is a whole JSON array. The scene must contain /Handler with a Recorder, or the binding fails
    // the load.
    return R"({"name": ")" + name + "\"" + objectExtra + R"(, "components": [)" + At(x, y, w, h) +
           R"(, {"type": "Image"}, {"type": "Button")" + buttonExtra +
           R"(, "onClick": [{"target": "/Handler", "method": "Say", "arg": ")" + name +
           R"("}]}], "children": )" + children + "}";
}

// An image with no button, so a tap that ends here calls nothing. The extra text goes into the
// Image component and must start with a comma.
std::string Plain(const std::string& name, float x, float y, float w, float h, const std::string& extra = "",
                  const std::string& children = "[]") {
    return R"({"name": ")" + name + R"(", "components": [)" + At(x, y, w, h) + R"(, {"type": "Image")" +
           extra + R"(}], "children": )" + children + "}";
}

class UiInputTest : public UiFixture {
protected:
    // Empties the log first, so the result holds only what this tap called; an empty list means
    // that no binding ran.
    Calls TapAt(Vector2 p) {
        recorder().Take();
        ui().Tap(p);
        Frames(1);
        return recorder().Take();
    }
};

TEST_F(UiInputTest, TapGoesToTheTopmostControlUnderThePoint) {
    // The label is stretched over its whole button and lies above the button's image, so a tap
    // meets the text first and must still count for the button.
    std::string label = R"([{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "Go"}]}])";
    // Three times as wide as the viewport that will hold it. From x = 600 it would reach to 1200,
    // but the mask ends at 800.
    std::string clipped = "[" + NamedButton("Clipped", 0, 0, 600, 200) + "]";
    // Later siblings lie on top, so each Under button is listed before the element that covers it.
    // UnderMask at 850..1050 lies beneath the part of Clipped that the mask cuts off. Overlay is
    // listed before Main and still wins at Popup, which only its sorting order can explain.
    LoadScene(R"({"objects": [
        {"name": "Handler", "components": [{"type": "Recorder"}]},
        {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
              NamedButton("Popup", 1600, 600, 200, 200) + R"(]},
        {"name": "Main", "components": [{"type": "Canvas"}], "children": [)" +
              NamedButton("Lower", 0, 0, 400, 400) + "," +
              NamedButton("Upper", 200, 200, 400, 400, "", "", label) + "," +
              NamedButton("UnderLocked", 1000, 0, 200, 200) + "," +
              NamedButton("Locked", 1000, 0, 200, 200, "", R"(, "interactable": false)") + "," +
              NamedButton("UnderOff", 1300, 0, 200, 200) + "," +
              NamedButton("Off", 1300, 0, 200, 200, "", R"(, "enabled": false)") + "," +
              NamedButton("UnderHidden", 1600, 0, 200, 200) + "," +
              NamedButton("Hidden", 1600, 0, 200, 200, R"(, "active": false)") + "," +
              NamedButton("UnderGlass", 0, 600, 200, 200) + "," +
              Plain("Glass", 0, 600, 200, 200, R"(, "raycastTarget": false)") + "," +
              NamedButton("UnderMask", 850, 600, 200, 200) + "," + R"({"name": "Viewport", "components": [)" +
              At(600, 600, 200, 200) + R"(, {"type": "Mask"}], "children": )" + clipped + "}," +
              NamedButton("UnderPanel", 1300, 600, 200, 200) + "," + Plain("Panel", 1300, 600, 200, 200) +
              "," + NamedButton("BehindPopup", 1600, 600, 200, 200) + R"(
        ]}]})");

    struct Case {
        const char* what;
        Vector2 at;
        Calls want;
    };
    // Locked and disabled buttons still stop the tap, while inactive ones and graphics that are no
    // raycast target let it pass to the button below. The point (300, 300) lies in both Lower
    // (0..400) and Upper (200..600).
    const Case cases[] = {
        {"only the lower one here", {100, 100}, {"Say:Lower"}},
        {"overlap: the later sibling, through its label", {300, 300}, {"Say:Upper"}},
        {"a locked button swallows the tap", {1100, 100}, {}},
        {"a disabled button swallows the tap", {1400, 100}, {}},
        {"an inactive button is not there", {1700, 100}, {"Say:UnderHidden"}},
        {"a graphic that is no raycast target lets it through", {100, 700}, {"Say:UnderGlass"}},
        {"inside the mask", {700, 700}, {"Say:Clipped"}},
        {"outside the mask the clipped part is not hit", {900, 700}, {"Say:UnderMask"}},
        {"a plain panel swallows the tap", {1400, 700}, {}},
        {"a canvas of higher sorting order is on top", {1700, 700}, {"Say:Popup"}},
        {"nothing there", {1900, 1000}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TapAt(c.at), c.want) << c.what;
}

// Elements for one input scheme: the other scheme's are neither drawn nor hit, and a click from
// code (a key bound to a control) still works them.
TEST_F(UiInputTest, ControlSchemeShowsOnlyThatSchemesElements) {
    // The scheme's component on a group hides the whole group.
    auto only = [](const char* scheme, const std::string& child) {
        return std::string(R"({"name": "Group", "components": [{"type": "ControlScheme", "scheme": ")") +
               scheme + R"("}], "children": [)" + child + "]}";
    };
    // Both groups are called Group, so they are placed under different canvases to keep their
    // paths distinct. Touch covers Under exactly, which shows whether a hidden control still
    // blocks the pointer.
    LoadScene(R"({"objects": [{"name": "Handler", "components": [{"type": "Recorder"}]},
        {"name": "Main", "components": [{"type": "Canvas"}], "children": [)" +
              NamedButton("Under", 0, 0, 200, 200) + "," +
              only("touch", NamedButton("Touch", 0, 0, 200, 200)) +
              "]},"
              R"({"name": "Second", "components": [{"type": "Canvas"}], "children": [)" +
              only("keyboardMouse", NamedButton("Keys", 400, 0, 200, 200)) + "]}]}");
    // Looks for a drawn graphic by the name of its object; an element counts as hidden when
    // nothing of it is in the draw list.
    auto drawn = [&](const std::string& name) {
        for (const UiDrawItem& item : ui().DrawList())
            if (item.graphic->gameObject().name == name) return true;
        return false;
    };
    EXPECT_EQ(ui().inputScheme(), InputScheme::Touch) << "a phone game starts for fingers";
    EXPECT_TRUE(drawn("Touch"));
    EXPECT_FALSE(drawn("Keys"));
    EXPECT_EQ(TapAt({100, 100}), Calls{"Say:Touch"});
    // Keys lies at this point but belongs to the other scheme, so the tap finds nothing.
    EXPECT_EQ(TapAt({500, 100}), Calls{});

    ui().SetInputScheme(InputScheme::KeyboardMouse);
    EXPECT_FALSE(drawn("Touch"));
    EXPECT_TRUE(drawn("Keys"));
    EXPECT_EQ(TapAt({100, 100}), Calls{"Say:Under"}) << "a hidden control lets the pointer through";
    EXPECT_EQ(TapAt({500, 100}), Calls{"Say:Keys"});
    // Being hidden by the scheme does not stop a click from code, unlike an inactive parent or a
    // locked button.
    EXPECT_TRUE(ui().Click(Comp<Button>("/Main/Group/Touch")));
    EXPECT_EQ(recorder().Take(), Calls{"Say:Touch"});
}

// Fire covers 100 to 300 on both axes. Panel is a plain image beside it, for presses that land on
// UI but on no control.
class UiButtonTest : public UiFixture {
protected:
    // Press and release both call Count, with 1 and 2, so the log shows which of the two ran and
    // in what order. The click has two bindings to show that their order is kept.
    void SetUp() override {
        LoadScene(R"({"objects": [
            {"name": "Handler", "components": [{"type": "Recorder"}]},
            {"name": "Other"},
            {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
                {"name": "Fire", "components": [)" +
                  At(100, 100, 200, 200) + R"(, {"type": "Image"}, {"type": "Button",
                    "onPress": [{"target": "/Handler", "method": "Count", "arg": 1}],
                    "onRelease": [{"target": "/Handler", "component": "Recorder", "method": "Count", "arg": 2}],
                    "onClick": [{"target": "/Handler", "method": "Say", "arg": "shot"},
                                {"target": "/Handler", "method": "Pick", "arg": "/Other"}]}]},
                {"name": "Panel", "components": [)" +
                  At(1000, 100, 200, 200) + R"(, {"type": "Image"}]}]}]})");
    }
    Button& fire() { return Comp<Button>("/Hud/Fire"); }
    // The first point lies on Fire, the second on no element at all.
    const Vector2 inside{150, 150}, outside{700, 700};
};

TEST_F(UiButtonTest, PressReleaseAndClickBindingsWithStoredArguments) {
    ui().PointerDown(1, inside);
    EXPECT_EQ(recorder().calls, Calls{}) << "events wait for the input phase";
    Frames(1);
    EXPECT_EQ(recorder().Take(), Calls{"Count:1"});
    EXPECT_TRUE(fire().isPressed());

    // A small movement that stays on the button does not spoil the click.
    ui().PointerMove(1, inside + Vector2{10, 0});
    ui().PointerUp(1, inside + Vector2{10, 0});
    Frames(1);
    EXPECT_EQ(recorder().Take(), (Calls{"Count:2", "Say:shot", "Pick:/Other"}));
    EXPECT_EQ(recorder().lastPicked, &Obj("/Other"));
    EXPECT_FALSE(fire().isPressed());

    // Released away from the button: press and release, no click.
    ui().PointerDown(2, inside);
    // The down, the move and the up all come before a single frame, and neither the press nor the
    // release may be lost.
    ui().PointerMove(2, outside);
    ui().PointerUp(2, outside);
    Frames(1);
    EXPECT_EQ(recorder().Take(), (Calls{"Count:1", "Count:2"}));

    // Locked while held: the release still comes, the click does not.
    ui().PointerDown(3, inside);
    // The press has to be handled before the button is locked; otherwise the lock would stop the
    // press itself.
    Frames(1);
    fire().interactable = false;
    ui().PointerUp(3, inside);
    Frames(1);
    EXPECT_EQ(recorder().Take(), (Calls{"Count:1", "Count:2"}));
}

// Only a pointer that goes down on no UI counts as active for looking around. Where it went down
// decides this, not where it moves later.
TEST_F(UiButtonTest, PointersDownOnNoUiAreLookDrags) {
    ui().PointerDown(7, {1500, 600});
    ui().PointerDown(8, inside);       // on a control
    ui().PointerDown(9, {1100, 200});  // on a plain panel
    Frames(1);
    EXPECT_EQ(ui().ActivePointers(), std::vector<int>{7});

    // Movements within one frame add up: from (1500, 600) by way of (1510, 595) to (1530, 590)
    // gives (30, -10).
    ui().PointerMove(7, {1510, 595});
    ui().PointerMove(7, {1530, 590});
    ui().PointerMove(8, inside + Vector2{30, 30});
    ui().PointerMove(9, {1130, 230});
    Frames(1);
    EXPECT_EQ(ui().DragDelta(7), (Vector2{30, -10}));
    EXPECT_EQ(ui().DragDelta(8), Vector2{});
    EXPECT_EQ(ui().DragDelta(9), Vector2{});

    Frames(1);
    EXPECT_EQ(ui().DragDelta(7), Vector2{}) << "the delta is per frame";

    // The move and the up fall in the same frame. The pointer has left the active list by then,
    // but its step from 1530 to 1540 must not be lost.
    ui().PointerMove(7, {1540, 590});
    ui().PointerUp(7, {1540, 590});
    Frames(1);
    EXPECT_EQ(ui().ActivePointers(), std::vector<int>{});
    EXPECT_EQ(ui().DragDelta(7), (Vector2{10, 0})) << "the last movement is still readable in its frame";
    Frames(1);
    // One frame after the up, the pointer is forgotten altogether.
    EXPECT_EQ(ui().Pointer(7), nullptr);
    // Pointer 8 is still down, so there is a press and no release; pointer 9 on the panel called
    // nothing.
    EXPECT_EQ(recorder().calls, (Calls{"Count:1"})) << "only pointer 8 pressed the button";
}

TEST_F(UiButtonTest, ProgrammaticClickOnlyOnAnOperableButton) {
    // A click from code runs the whole sequence of press, release and click at once.
    EXPECT_TRUE(ui().Click(fire()));
    EXPECT_EQ(recorder().Take(), (Calls{"Count:1", "Count:2", "Say:shot", "Pick:/Other"}));

    fire().interactable = false;
    EXPECT_FALSE(ui().Click(fire()));
    fire().interactable = true;
    // Only the canvas object is switched off; an inactive parent is enough to make the button
    // refuse the click.
    Obj("/Hud").SetActive(false);
    EXPECT_FALSE(ui().Click(fire()));
    EXPECT_EQ(recorder().calls, Calls{});
}

TEST_F(UiButtonTest, LostPointerUpEndsThePressWithoutAClick) {
    ui().PointerDown(4, inside);
    Frames(1);
    // A second down with the same id ends the first press: the release is called, so nothing stays
    // held, but the click is not. The new down is on no UI, so the pointer goes on as a look drag.
    ui().PointerDown(4, outside);  // the same finger again: its up never came
    Frames(1);
    EXPECT_EQ(recorder().Take(), (Calls{"Count:1", "Count:2"}));
    EXPECT_FALSE(fire().isPressed());
    EXPECT_EQ(ui().ActivePointers(), std::vector<int>{4});
}

}  // namespace
}  // namespace ss
