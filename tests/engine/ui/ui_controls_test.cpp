/*
 * Loads small scenes from inline JSON and checks toggles, sliders and the bindings that tie a
 * control's events to methods of other components. The tests work the controls through pointer
 * input or through setters and Click, then read the Recorder on a handler object, which notes
 * calls as text. Pointer input waits for a frame, so Frames(1) stands between a tap and its check,
 * while setters and Click reach the bindings at once. Take empties the log, so a later check sees
 * only newer calls.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ss {
namespace {

using uitest::At;
using uitest::Calls;
using uitest::UiFixture;

// One scene serves all tests of this class. The four controls lie apart on the canvas, so a
// pointer position picks out exactly one of them.
class UiControlsTest : public UiFixture {
protected:
    // The raw string is broken off wherever At supplies a RectTransform, so the text after it has
    // to resume with a comma. Aim is given a value of 15 above its maximum of 10 on purpose, for
    // the clamping check. Paths such as ./Check start from the object that holds the control.
    void SetUp() override {
        LoadScene(R"({"objects": [
            {"name": "Handler", "components": [{"type": "Recorder"}]},
            {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
                {"name": "Sound", "components": [)" +
                  At(0, 0, 100, 100) + R"(, {"type": "Image"}, {"type": "Toggle", "graphic": "./Check",
                    "onValueChanged": [{"target": "/Handler", "method": "Flag", "dynamic": true},
                                       {"target": "/Handler", "method": "Count", "arg": 7}]}],
                 "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
                {"name": "Vibrate", "components": [)" +
                  At(0, 200, 100, 100) + R"(, {"type": "Image"}, {"type": "Toggle", "isOn": false,
                    "graphic": "./Check"}],
                 "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
                {"name": "Aim", "components": [)" +
                  At(1000, 0, 800, 100) +
                  R"(, {"type": "Image"}, {"type": "Slider", "maxValue": 10, "value": 15,
                    "fillRect": "./Fill", "handleRect": "./Handle",
                    "onValueChanged": [{"target": "/Handler", "method": "Volume", "dynamic": true}]}],
                 "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]},
                              {"name": "Handle", "components": [{"type": "RectTransform"}]}]},
                {"name": "Zoom", "components": [)" +
                  At(1000, 500, 800, 100) + R"(, {"type": "Slider", "minValue": 9, "maxValue": 60,
                    "wholeNumbers": true, "value": 20,
                    "onValueChanged": [{"target": "/Handler", "method": "Volume", "dynamic": true},
                                       {"target": "/Handler", "method": "Say", "arg": "zoomed"}]}]}
            ]}]})");
    }
};

// Sound leaves isOn out of its JSON, yet the first tap turns it off, so a toggle without that key
// starts on.
TEST_F(UiControlsTest, ToggleFlipsAndPassesItsNewValue) {
    Toggle& sound = Comp<Toggle>("/Hud/Sound");
    EXPECT_FALSE(Comp<Image>("/Hud/Vibrate/Check").enabled()) << "a toggle loaded off hides its check mark";

    // The middle of Sound, which covers 0 to 100 on both axes.
    ui().Tap({50, 50});
    Frames(1);
    EXPECT_FALSE(sound.isOn());
    // Bindings run in the order they are listed. The dynamic one gets the toggle's new value, the
    // other its stored argument 7 whatever the state.
    EXPECT_EQ(recorder().Take(), (Calls{"Flag:false", "Count:7"}));
    EXPECT_FALSE(Comp<Image>("/Hud/Sound/Check").enabled());

    sound.SetIsOn(false);  // no change, no call
    // Turns the toggle back on without a call, which makes the next SetIsOn(false) a real change
    // again. The check mark must follow even on this silent path.
    sound.SetIsOnWithoutNotify(true);
    EXPECT_EQ(recorder().calls, Calls{});
    EXPECT_TRUE(Comp<Image>("/Hud/Sound/Check").enabled());
    sound.SetIsOn(false);
    EXPECT_EQ(recorder().Take(), (Calls{"Flag:false", "Count:7"}));
}

TEST_F(UiControlsTest, SliderClampsFollowsThePointerAndPassesItsValue) {
    Slider& aim = Comp<Slider>("/Hud/Aim");
    EXPECT_FLOAT_EQ(aim.value(), 10) << "a value beyond the range is clamped on load";
    // The fill shows the value as a share of the range through its right anchor: 10 of 0..10 gives
    // 1.
    EXPECT_FLOAT_EQ(Comp<RectTransform>("/Hud/Aim/Fill").anchorMax.x, 1);

    // Aim starts at x = 1000 and is 800 wide, so (1200 - 1000) / 800 = 0.25, and 0.25 of the range
    // 0..10 is 2.5. Pressing alone sets the value; no drag is needed.
    ui().PointerDown(1, {1200, 50});  // a quarter along
    Frames(1);
    EXPECT_FLOAT_EQ(aim.value(), 2.5f);
    // (1600 - 1000) / 800 = 0.75 gives 7.5. The move and the up arrive in the same frame at the
    // same place, and together they make just one call.
    ui().PointerMove(1, {1600, 50});
    ui().PointerUp(1, {1600, 50});
    Frames(1);
    EXPECT_FLOAT_EQ(aim.value(), 7.5f);
    EXPECT_EQ(recorder().Take(), (Calls{"Volume:2.5", "Volume:7.5"}));
    EXPECT_FLOAT_EQ(Comp<RectTransform>("/Hud/Aim/Fill").anchorMax.x, 0.75f);
    // Both horizontal anchors of the handle sit at the value, so it moves along the slider and is
    // not stretched like the fill.
    EXPECT_FLOAT_EQ(Comp<RectTransform>("/Hud/Aim/Handle").anchorMin.x, 0.75f);
    EXPECT_FLOAT_EQ(Comp<RectTransform>("/Hud/Aim/Handle").anchorMax.x, 0.75f);
}

// SetValue rounds and clamps before it compares with the present value, so bindings run only when
// the resulting value differs.
TEST_F(UiControlsTest, WholeNumberSliderRoundsAndReportsOnlyChanges) {
    Slider& zoom = Comp<Slider>("/Hud/Zoom");
    struct Step {
        float set, want;
        Calls calls;
    };
    // The steps build on each other and must keep their order. 33.6 rounds to 34; 34.2 rounds to
    // 34 as well, which is no change and so no call; 100 and -5 end at the limits 60 and 9.
    const Step steps[] = {
        {33.6f, 34, {"Volume:34", "Say:zoomed"}},
        {34.2f, 34, {}},
        {100, 60, {"Volume:60", "Say:zoomed"}},
        {-5, 9, {"Volume:9", "Say:zoomed"}},
    };
    for (const Step& s : steps) {
        zoom.SetValue(s.set);
        EXPECT_FLOAT_EQ(zoom.value(), s.want) << s.set;
        // No frame is run first, because SetValue calls the bindings itself. Take also clears the
        // log for the next step.
        EXPECT_EQ(recorder().Take(), s.calls) << s.set;
    }
}

// Has no common scene: each test loads the objects its bindings need.
class UiBindingTest : public UiFixture {};

// A binding is checked while the scene loads, so a wrong name or argument stops the load and does
// not wait for the first click.
TEST_F(UiBindingTest, BindingThatCannotBeCalledFailsTheLoad) {
    struct Case {
        const char* binding;
        const char* message;
    };
    // The cases tell similar mistakes apart. Canvas is a known type that the handler does not
    // carry, while Recorderr is no type at all; Count fails both with an argument of the wrong
    // type and with none.
    const Case cases[] = {
        {R"({"target": "/Handler", "method": "Nope"})",
         "method: /Handler has no component with a method Nope"},
        {R"({"target": "/Handler", "component": "Canvas", "method": "Ping"})",
         "method: /Handler has no Canvas with a method Ping"},
        {R"({"target": "/Handler", "component": "Recorderr", "method": "Ping"})",
         "component: unknown component type \"Recorderr\""},
        {R"({"target": "/Nobody", "method": "Ping"})", "target: no object at /Nobody"},
        {R"({"target": "/Handler", "method": "Count", "arg": "three"})",
         "arg: Recorder.Count takes an integer, got a string"},
        {R"({"target": "/Handler", "method": "Count"})", "arg: Recorder.Count takes an integer; give"},
        {R"({"target": "/Handler", "method": "Ping", "arg": 1})", "arg: Recorder.Ping takes no argument"},
        {R"({"target": "/Handler", "method": "Ping", "dynamic": true})",
         "dynamic: Recorder.Ping takes no argument"},
        {R"({"target": "/Handler", "method": "Pick", "arg": "/Nobody"})", "arg: no object at /Nobody"},
        {R"({"target": "/Handler", "method": "Ping", "args": 1})", "unknown key \"args\""},
    };
    for (const Case& c : cases) {
        std::string error = LoadFailure(R"({"objects": [
            {"name": "Handler", "components": [{"type": "Recorder"}]},
            {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
                {"name": "Btn", "components": [{"type": "Button", "onClick": [)" +
                                        std::string(c.binding) + "]}]}]}]}");
        // The prefix leads from the object to the component, the event and the place in its list.
        // The index is 0 because the binding under test is the only one.
        EXPECT_NE(error.find("Bad: /Hud/Btn: Button.onClick: [0]: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// References that point into the copied tree, both targets and object arguments, must lead to the
// copy's own objects.
TEST_F(UiBindingTest, InstantiateRemapsTargetsAndObjectArguments) {
    LoadScene(R"({"objects": [
        {"name": "Row", "components": [{"type": "Recorder"}], "children": [
            {"name": "Btn", "components": [{"type": "Button",
                "onClick": [{"target": "/Row", "method": "Pick", "arg": "/Row/Btn"}]}]}]},
        {"name": "Outside", "components": [{"type": "Recorder"}]}]})");
    GameObject* copy = world().Instantiate(Obj("/Row"));
    GameObject& copyBtn = copy->transform().Find("Btn")->gameObject();
    ASSERT_TRUE(ui().Click(*copyBtn.GetComponent<Button>()));
    EXPECT_EQ(copy->GetComponent<uitest::Recorder>()->lastPicked, &copyBtn);
    EXPECT_EQ(recorder("/Row").calls, Calls{}) << "the original row was not called";

    // A reference to something outside the copied tree stays as it was.
    Comp<Button>("/Row/Btn").onClick[0].target = &Obj("/Outside");
    // This copy is made from the changed row. Its target stays /Outside, but its argument still
    // lies inside the tree, so it becomes the second copy's own button.
    GameObject* second = world().Instantiate(Obj("/Row"));
    ASSERT_TRUE(ui().Click(*second->transform().Find("Btn")->gameObject().GetComponent<Button>()));
    EXPECT_EQ(recorder("/Outside").lastPicked, &second->transform().Find("Btn")->gameObject());
}

TEST_F(UiBindingTest, CallToAGoneTargetIsLoggedWithTheControl) {
    LoadScene(R"({"objects": [
        {"name": "Handler", "components": [{"type": "Recorder"}]},
        {"name": "Btn", "components": [{"type": "Button",
            "onClick": [{"target": "/Handler", "method": "Ping"}]}]}]})");
    world().Destroy(&Obj("/Handler"));
    Frames(1);
    // Click still returns true, as the button itself could be operated. The lost target shows only
    // as an error in the log, naming the control, the event and the method.
    EXPECT_TRUE(ui().Click(Comp<Button>("/Btn")));
    EXPECT_TRUE(logs().Contains("/Btn onClick: the target of Ping is gone", LogLevel::Error));
}

}  // namespace
}  // namespace ss
