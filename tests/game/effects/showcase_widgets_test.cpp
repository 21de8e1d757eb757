/*
 * Drives the typing label, the picture swap and the two turning components through whole engine
 * frames and checks what shows on screen. A test builds a small scene from JSON and then advances
 * the clock with Frames or RunTo. The typing tests look at the frame before a change is due and at
 * the frame it falls on, while the picture test samples frame after frame and keeps a list of
 * changes. The drag tests add a camera and a collider, queue pointer events on the UI system and
 * measure the yaw gained in the next frame, so input has to be queued before that frame runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/image_swap.h"
#include "game/effects/spin_logic.h"

namespace ss {
namespace {

class ShowcaseWidgetsTest : public test::EffectsFixture {
protected:
    UiSystem& ui() { return *world().GetService<UiSystem>(); }
    Text& Label() { return Comp<Text>("/Panel/Label"); }

    // A panel holding the label and, inactive until a test opens it, the typing object.
    void LoadTyper(const std::string& text) {
        // The text goes into the JSON unescaped, so a quote or a backslash in it would break the
        // scene. The label starts as "> ", and typing appends to that prefix instead of replacing
        // it.
        LoadScene(R"({"objects": [{"name": "Panel", "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "> "}]},
            {"name": "Typer", "active": false, "components": [{"type": "mytext", "my_text": ")" +
                  text + R"(", "desplay": "/Panel/Label#Text", "pannel": "/Panel"}]}]}]})");
    }
};

TEST_F(ShowcaseWidgetsTest, MytextTypesOneCharacterEvery50msThenClosesItsPanelASecondLater) {
    struct Case {
        const char* text;
        std::vector<std::string> characters;
    } cases[] = {
        {"ABCDEFGHIJ", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}},
        {"", {}},
        {"é€x", {"é", "€", "x"}},  // whole characters, however many bytes each takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LoadTyper(c.text);
        // A frame passes with the typer still off, so its waits count from the activation below
        // and not from the load.
        Frames(1);
        Obj("/Panel/Typer").SetActive(true);
        const double opened = now();
        std::string expected = "> ";
        for (size_t k = 1; k <= c.characters.size(); ++k) {
            // Stops one frame short of the moment character k is due, for k = 3 at opened + 0.15 -
            // dt. The label must still hold k - 1 characters there, and the single frame after it
            // must add exactly one.
            RunTo(opened + 0.05 * k - dt);
            EXPECT_EQ(Label().text, expected) << "before character " << k;
            expected += c.characters[k - 1];
            Frames(1);
            EXPECT_EQ(Label().text, expected) << "character " << k;
        }
        // The closing second starts when the last character is out: ten characters close the panel
        // 0.5 + 1 = 1.5 s after opening, and the empty text closes it after 1 s.
        const double closes = opened + 0.05 * c.characters.size() + 1;
        RunTo(closes - dt);
        EXPECT_TRUE(Obj("/Panel").activeSelf());
        EXPECT_TRUE(Obj("/Panel/Typer").activeSelf());
        Frames(1);
        EXPECT_FALSE(Obj("/Panel").activeSelf());
        EXPECT_FALSE(Obj("/Panel/Typer").activeSelf());
        EXPECT_EQ(Label().text, expected);
    }
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(ShowcaseWidgetsTest, MytextOpenedAgainAppendsTheTextOnceMore) {
    LoadTyper("ABCDEFGHIJ");
    Obj("/Panel/Typer").SetActive(true);
    // Ten characters at 0.05 s and the closing second add up to 1.5 s, so the first showing is
    // over here.
    RunTo(1.5);
    ASSERT_FALSE(Obj("/Panel").activeSelf());

    Obj("/Panel/Typer").SetActive(true);  // still off in the hierarchy: the panel opens it
    Obj("/Panel").SetActive(true);
    const double reopened = now();
    RunTo(reopened + 0.5);
    // Half a second is just enough for ten characters. The second run continues from the text left
    // by the first, so the "> " prefix appears once and the letters twice.
    EXPECT_EQ(Label().text, "> ABCDEFGHIJABCDEFGHIJ");
    RunTo(reopened + 1.5);
    EXPECT_FALSE(Obj("/Panel").activeSelf());
    EXPECT_EQ(Label().text, "> ABCDEFGHIJABCDEFGHIJ");
}

TEST_F(ShowcaseWidgetsTest, ImageSwapShowsPictures1Then2Then0WithABlackBlinkBeforeEach) {
    LoadScene(
        R"({"objects": [{"name": "Slide", "components": [{"type": "Image"}, {"type": "ImageSwap", "image": ".#Image"}]}]})");
    // The sprites are kept here as well, because shownIndex below recognises a picture by its
    // address and not by its path.
    std::vector<std::shared_ptr<Sprite>> pictures;
    auto& swap = Comp<ImageSwap>("/Slide");
    for (const char* name : {"p0", "p1", "p2"}) {
        pictures.push_back(std::make_shared<Sprite>());
        pictures.back()->path = name;
        swap.sprites.emplace_back(pictures.back());
    }
    Image& image = Comp<Image>("/Slide");
    image.sprite = swap.sprites[0];
    // Gives the index of the picture on show, or -1 if the image holds none of the three.
    auto shownIndex = [&] {
        for (size_t i = 0; i < pictures.size(); ++i)
            if (image.sprite.Get() == pictures[i].get()) return static_cast<int>(i);
        return -1;
    };

    Frames(1);
    // Change times are measured from the end of the first frame, not from the load.
    const double started = now();
    struct Change {
        double at;
        int picture;
        bool black;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    Change last{0, shownIndex(), false};
    while (now() < started + 12.5) {
        Frames(1);
        Change current{0, shownIndex(), image.color == Color::black()};
        // The colour may only be pure black or pure white in any frame, so a gradual fade would
        // stop the test here.
        ASSERT_TRUE(current.black || image.color == Color::white());
        // Only a frame that differs from the one before it is recorded, so a picture that stands
        // for three seconds gives no entries in between.
        if (current.picture != last.picture || current.black != last.black) {
            current.at = now() - started;
            changes.push_back(current);
        }
        last = current;
        last.at = 0;
    }
    // One round is 3 s of picture and 0.1 s of black, so the blinks begin 3.1 s apart: 3.0, 6.1,
    // 9.2, 12.3. The old picture stays in place while black, and the new one arrives together with
    // white. The loop above runs for 12.5 s to take in the eighth change at 12.4 s.
    const Change expected[] = {{3.0, 0, true}, {3.1, 1, false}, {6.1, 1, true},  {6.2, 2, false},
                               {9.2, 2, true}, {9.3, 0, false}, {12.3, 0, true}, {12.4, 1, false}};
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i].at, expected[i].at, 1e-6) << i;
        EXPECT_EQ(changes[i].picture, expected[i].picture) << i;
        EXPECT_EQ(changes[i].black, expected[i].black) << i;
    }
    EXPECT_EQ(swap.counter, 2) << "the next picture is chosen as soon as one is shown";
}

// The factor moves 0.05 towards 0.5 before it is used for the frame's turn. From 1.0 the first
// frame therefore turns by 0.95 * 1.1 degrees, and the ten frames add up to 7.25 * 1.1 = 7.975.
// From 0.2 the sixth frame is the first to use 0.5. A positive direction lowers the yaw.
TEST_F(ShowcaseWidgetsTest, SpinLogicEasesItsFactorTo05AndTurnsThatMuchAboutItsOwnDownAxis) {
    struct Case {
        float factor;
        int direction;
        int frames;
        float totalDegrees;  // the yaw gained over those frames
    } cases[] = {
        {0.5f, 1, 10, -5.5f},  // 0.55 degrees a frame at the defaults
        {0.5f, -1, 10, 5.5f},
        {1.0f, 1, 10, -7.975f},  // 0.95, 0.90 ... 0.50, times 1.1
        {0.52f, 1, 1, -0.55f},   // a factor just above the rest value lands on it
        {0.2f, 1, 6, -(0.25f + 0.3f + 0.35f + 0.4f + 0.45f + 0.5f) * 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor * c.direction);
        LoadScene(R"({"objects": [{"name": "Model", "components": [{"type": "SpinLogic", "f_difX": )" +
                  std::to_string(c.factor) + R"(, "i_direction": )" + std::to_string(c.direction) + "}]}]}");
        Transform& t = Obj("/Model").transform();
        float yaw = 0;
        for (int i = 0; i < c.frames; ++i) {
            const float before = t.eulerAngles().y;
            Frames(1);
            // The yaw is added up from signed steps because Euler angles wrap: a turn from 0 to
            // 359.45 has to count as -0.55, not as 359.45.
            yaw += Mathf::DeltaAngle(before, t.eulerAngles().y);
        }
        EXPECT_NEAR(yaw, c.totalDegrees, 1e-3f);
        EXPECT_FLOAT_EQ(Comp<SpinLogic>("/Model").f_difX, 0.5f);
        EXPECT_NEAR(t.up().y, 1.0f, 1e-5f);
    }
}

// A model in front of the main camera, filling the middle of the screen.
class DragTurnTest : public ShowcaseWidgetsTest {
protected:
    // LoadModel gives the camera and the model the same x and y, which puts the model's centre in
    // the middle of the view. kOffModel has to stay outside the collider's outline, or the touch
    // beside the model would start a drag.
    static constexpr Vector2 kOnModel{960, 540};
    static constexpr Vector2 kOffModel{100, 100};

    void LoadModel(const std::string& component, const char* rotation = "[0, 0, 0]") {
        // The model stands away from the origin so that a turn about the world's centre would also
        // move it, which the position checks at the end of the drag test would show.
        LoadScene(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "transform": {"position": [3, 1, -10]}, "components": [{"type": "Camera"}]},
            {"name": "Model", "transform": {"position": [3, 1, 0], "rotation": )" +
                  std::string(rotation) +
                  R"(}, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, )" + component + "]}]}");
        Frames(1);
    }
    Transform& Model() { return Obj("/Model").transform(); }
    // The yaw the model gains in the next frame, after `input` was queued.
    template <class F>
    float TurnDuring(F input) {
        const float before = Model().eulerAngles().y;
        input();
        Frames(1);
        // DeltaAngle folds the result into half a turn either way, so an input worth more than 180
        // degrees can't be read back from this value.
        return Mathf::DeltaAngle(before, Model().eulerAngles().y);
    }
};

TEST_F(DragTurnTest, DragOnTheModelTurnsItAgainstTheHorizontalMovementAtItsRate) {
    struct Case {
        const char* component;
        float degreesPerPixel;
        float spinPerFrame;
    } cases[] = {
        {R"({"type": "SpinLogic"})", 30, -0.55f},
        {R"({"type": "rotateWithTouch"})", 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        LoadModel(c.component);
        Vector2 at = kOnModel;
        auto moveBy = [&](float dx) {
            return TurnDuring([&] {
                at.x += dx;
                ui().PointerMove(1, at);
            });
        };
        EXPECT_NEAR(TurnDuring([&] { ui().PointerDown(1, at); }), c.spinPerFrame, 1e-3f);
        // Two pixels give -60.55 degrees for SpinLogic, its own spin included, and -120 for
        // rotateWithTouch. Both stay within the half turn that TurnDuring can tell apart.
        EXPECT_NEAR(moveBy(2), c.spinPerFrame - 2 * c.degreesPerPixel, 1e-2f);
        EXPECT_NEAR(moveBy(-1), c.spinPerFrame + c.degreesPerPixel, 1e-2f);
        moveBy(300);  // well off the model: the drag keeps it
        EXPECT_NEAR(moveBy(1), c.spinPerFrame - c.degreesPerPixel, 1e-2f);
        TurnDuring([&] { ui().PointerUp(1, at); });
        EXPECT_NEAR(moveBy(0), c.spinPerFrame, 1e-3f);

        // A touch that comes down beside the model does not drag it.
        at = kOffModel;
        // A second pointer id keeps this touch apart from the drag that was just released.
        TurnDuring([&] { ui().PointerDown(2, at); });
        EXPECT_NEAR(TurnDuring([&] { ui().PointerMove(2, at + Vector2{3, 0}); }), c.spinPerFrame, 1e-3f);
        ui().PointerUp(2, at);

        const Vector3 p = Model().position();
        EXPECT_NEAR(p.x, 3, 1e-4f);
        EXPECT_NEAR(p.y, 1, 1e-4f);
        EXPECT_NEAR(p.z, 0, 1e-4f);
    }
}

TEST_F(DragTurnTest, DragTurnsATiltedModelAboutTheWorldsVerticalAxis) {
    LoadModel(R"({"type": "rotateWithTouch"})", "[20, 0, 0]");
    const Vector3 before = Model().forward();
    TurnDuring([&] { ui().PointerDown(1, kOnModel); });
    // Half a pixel at 60 degrees a pixel makes a turn of 30 degrees.
    TurnDuring([&] { ui().PointerMove(1, kOnModel + Vector2{0.5f, 0}); });
    const Vector3 after = Model().forward();
    EXPECT_NEAR(after.y, before.y, 1e-4f) << "the tilt stays";
    // The heading is taken from the forward vector flattened onto the ground, so the 20 degree
    // tilt doesn't enter into it.
    const float heading = Mathf::DeltaAngle(std::atan2(before.x, before.z) * Mathf::Rad2Deg,
                                            std::atan2(after.x, after.z) * Mathf::Rad2Deg);
    EXPECT_NEAR(heading, -30, 1e-2f);
}

TEST_F(DragTurnTest, DisabledSpinLogicNeitherSpinsNorFollowsADrag) {
    LoadModel(R"({"type": "SpinLogic", "enabled": false})");
    EXPECT_EQ(TurnDuring([&] { ui().PointerDown(1, kOnModel); }), 0);
    EXPECT_EQ(TurnDuring([&] { ui().PointerMove(1, kOnModel + Vector2{2, 0}); }), 0);
}

}  // namespace
}  // namespace ss
