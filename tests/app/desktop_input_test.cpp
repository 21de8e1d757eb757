// The desktop's mouse, keyboard and touch, fed as synthetic SDL events, reach the game the way a
// test or the driver reaches it: FpsInputState, UI pointer events and taps on the HUD's controls.
#include "app/desktop_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_module.h"
#include "engine/store/profile_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/fps_hooks.h"
#include "framework/framework_module.h"
#include "game/profile/profile_keys.h"
#include "tests/app/game_world.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ss::test {
namespace {

using uitest::At;
using uitest::Calls;
using uitest::Recorder;

// The extra bindings are spliced into the onClick array after the Say binding, so the text passed
// must begin with a comma. Say carries the control's own name, which is how a test tells the
// controls apart: a click on Start is recorded as Say:Start.
std::string Control(const std::string& name, float x, float y, float size,
                    const std::string& extraBindings = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + At(x, y, size, size) +
           R"(, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "/Handler", "method": "Say", "arg": ")" +
           name + "\"}" + extraBindings + "]}]}";
}

// A HUD laid out like the game's (the controls the keys tap, at the same paths) over a player, and
// a pause panel that covers it. The UI screen is 1920×1080; the window 960×540 on a 2× display.
class DesktopInputTest : public WorldFixture {
protected:
    // Recorder has to be registered before the scene that names it is loaded. The input member is
    // built before this body runs, so it exists before the modules and the scene do.
    DesktopInputTest() {
        InstallEngine(world());
        InstallFramework(world());
        world().registry().Register<Recorder>("Recorder");
        // Detonate's text gets its active flag inserted at index 1, just after the opening brace,
        // so it starts hidden. The pause and resume buttons carry a second binding beside Say, so
        // a click is recorded and also shows or hides the panel.
        LoadScene(R"({"objects": [
            {"name": "Handler", "components": [{"type": "Recorder"}]},
            {"name": "Player", "components": [{"type": "FpsInput"}]},
            {"name": "MenuButton", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [)" +
                  Control("Start", 100, 100, 200) + R"(]},
            {"name": "LevelHud", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
              {"name": "BtnPlant", "components": [)" +
                  At(300, 600, 150, 150) + R"(, {"type": "Image"},
                {"type": "Button", "onPress": [{"target": "/Handler", "method": "Say", "arg": "plant down"}],
                                   "onRelease": [{"target": "/Handler", "method": "Say", "arg": "plant up"}]}]},
              )" + Control("Detonate", 600, 600, 150).insert(1, R"("active": false, )") +
                  R"(]},
            {"name": "MainCanvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "HUD", "components": [)" +
                  At(0, 0, 1920, 1080) + R"(], "children": [)" +
                  Control("BtnPause", 1800, 960, 100,
                          R"(, {"target": "/MainCanvas/PausePanel", "method": "SetActive", "arg": true})") +
                  "," + Control("BtnGrenade", 1400, 300, 120) + R"(,
                {"name": "WeaponBar", "components": [)" +
                  At(700, 0, 520, 160) + R"(], "children": [)" + Control("BtnPrev", 710, 10, 80) + "," +
                  Control("BtnNext", 1130, 10, 80) + "," + Control("BtnSlot1", 800, 10, 80) + "," +
                  Control("BtnSlot2", 900, 10, 80) + R"(]}]},
              {"name": "PausePanel", "active": false, "components": [)" +
                  At(0, 0, 1920, 1080) + R"(, {"type": "Image"}], "children": [)" +
                  Control("BtnResume", 900, 100, 120,
                          R"(, {"target": "/MainCanvas/PausePanel", "method": "SetActive", "arg": false})") +
                  R"(]}]}]})");
        ui().SetScreenSize(1920, 1080);
        // Mouse events come in window units and the UI counts drawable pixels, so mouse distances
        // grow by 1920 / 960 = 2 on the way.
        input.SetWindowSize(960, 540, 1920, 1080);
        Frames(1);
    }

    UiSystem& ui() { return *world().GetService<UiSystem>(); }
    FpsInputState& state() { return world().Service<FpsInputState>(); }
    // Taking the calls also empties the record, so an expectation covers what happened since the
    // previous one.
    Calls Said() { return Comp<Recorder>("/Handler").Take(); }
    // BeforeFrame has to come first: it writes the held keys into FpsInputState, which the frame
    // then plays with, using up the look movement.
    void Frame() {
        input.BeforeFrame();
        Frames(1);
    }

    // The event starts zeroed, so the key's repeat flag is clear and a key-down reads as a fresh
    // press, not as an auto-repeat.
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        input.Handle(e);
    }
    // No frame passes between the two halves, so this is a tap shorter than a frame. A key that
    // must stay down needs Key.
    void Press(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
    }
    void Mouse(Uint8 button, bool down, int x = 10, int y = 10, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        input.Handle(e);
    }
    // Movement is in window units with y growing downwards, as SDL reports it. The device id lets
    // a test send the mouse copy that SDL makes of a touch.
    void Motion(int dx, int dy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.which = which;
        input.Handle(e);
    }
    // A finger at a point of the window, 0..1 from the top-left corner.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        // Finger positions are fractions of the window, so unlike mouse positions they need no
        // scaling for the 2× display.
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.Handle(e);
    }

    DesktopInput input{world()};
};

TEST_F(DesktopInputTest, HeldKeysAndButtonsBecomeThePlayersInput) {
    ASSERT_TRUE(input.playing());
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys;
        std::vector<Uint8> buttons;
        Vector2 move;
        bool run, jump, crouch, fire, aim;
    };
    // Each part of a full diagonal is √0.5 ≈ 0.707, which keeps the length at 1 (0.5 + 0.5 = 1),
    // so walking diagonally is no faster than walking straight.
    const float d = std::sqrt(0.5f);
    // W and S add up to zero, so together with D the expected move is a full (1, 0) and not a
    // shortened diagonal.
    const Case cases[] = {
        {"nothing", {}, {}, {0, 0}, false, false, false, false, false},
        {"W walks forward", {SDL_SCANCODE_W}, {}, {0, 1}, false, false, false, false, false},
        {"S and A: back and left",
         {SDL_SCANCODE_S, SDL_SCANCODE_A},
         {},
         {-d, -d},
         false,
         false,
         false,
         false,
         false},
        {"W and S cancel",
         {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_D},
         {},
         {1, 0},
         false,
         false,
         false,
         false,
         false},
        {"Shift runs, Space jumps, C crouches",
         {SDL_SCANCODE_W, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SPACE, SDL_SCANCODE_C},
         {},
         {0, 1},
         true,
         true,
         true,
         false,
         false},
        {"left button fires, right button aims",
         {},
         {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT},
         {0, 0},
         false,
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (SDL_Scancode k : c.keys) Key(k, true);
        for (Uint8 b : c.buttons) Mouse(b, true);
        Frame();
        // The second call comes after a whole frame has passed, so the checks below prove that a
        // held key goes on counting and is not spent like a tap.
        input.BeforeFrame();
        EXPECT_NEAR(state().move.x, c.move.x, 1e-5);
        EXPECT_NEAR(state().move.y, c.move.y, 1e-5);
        EXPECT_EQ(state().run, c.run);
        EXPECT_EQ(state().jump, c.jump);
        EXPECT_EQ(state().crouch, c.crouch);
        EXPECT_EQ(state().fire, c.fire);
        EXPECT_EQ(state().aim, c.aim);
        // Letting go of everything also gives the next case a clean start, since the cases share
        // one fixture.
        for (SDL_Scancode k : c.keys) Key(k, false);
        for (Uint8 b : c.buttons) Mouse(b, false);
        Frame();
        EXPECT_EQ(state().move, Vector2{});
        EXPECT_FALSE(state().fire || state().aim || state().run || state().jump || state().crouch);
    }
    EXPECT_EQ(Said(), Calls{}) << "in play the mouse does not press the UI";
}

TEST_F(DesktopInputTest, ATapBetweenTwoFramesCountsForOneFrameAndReloadWaitsToStart) {
    // Down and up both arrive before BeforeFrame, so reading only what is held at that moment
    // would miss these taps. They have to be remembered until one frame has seen them.
    Press(SDL_SCANCODE_SPACE);
    Mouse(SDL_BUTTON_LEFT, true);
    Mouse(SDL_BUTTON_LEFT, false);
    Press(SDL_SCANCODE_R);
    input.BeforeFrame();
    EXPECT_TRUE(state().jump);
    EXPECT_TRUE(state().fire);
    EXPECT_TRUE(state().primaryPressed) << "the fire button in a level is the primary pointer's press";
    EXPECT_TRUE(state().reload);
    Frames(1);
    input.BeforeFrame();
    EXPECT_FALSE(state().jump);
    EXPECT_FALSE(state().fire);
    EXPECT_FALSE(state().primaryPressed);
    EXPECT_TRUE(state().reload) << "no reload could start (no weapon): the request stands, as the HUD's does";
}

TEST_F(DesktopInputTest, MouseLookMovesByScreenPixelsWithYUp) {
    // The motions add up before scaling: 10 + 5 = 15 across and 4 - 2 = 2 down. Doubled, and with
    // y turned to point up, that is (30, -4). Handle adds them to the state itself, so no
    // BeforeFrame is needed.
    Motion(10, 4);
    Motion(5, -2);
    // 15 × 2 window units right and 2 × 2 up, in the UI's pixels, as a finger moving as far would.
    EXPECT_EQ(state().look, (Vector2{30, -4}));
    Motion(100, 0, SDL_TOUCH_MOUSEID);  // a touch's copy as a mouse: the finger events carry it
    EXPECT_EQ(state().look, (Vector2{30, -4}));
    Frames(1);
    EXPECT_EQ(state().look, Vector2{}) << "used up by the frame";
}

TEST_F(DesktopInputTest, KeysTapTheHudsControls) {
    const std::pair<SDL_Scancode, const char*> cases[] = {
        {SDL_SCANCODE_G, "BtnGrenade"}, {SDL_SCANCODE_Q, "BtnPrev"},  {SDL_SCANCODE_E, "BtnNext"},
        {SDL_SCANCODE_1, "BtnSlot1"},   {SDL_SCANCODE_2, "BtnSlot2"},
    };
    for (const auto& [key, control] : cases) {
        Press(key);
        // The click happens inside Handle, with no frame run, so its call can be checked at once.
        EXPECT_EQ(Said(), Calls{std::string("Say:") + control});
    }
    // Esc taps pause; the panel covers the HUD, so play stops, and Esc again resumes.
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Said(), Calls{"Say:BtnPause"});
    // No frame runs between the key and this check: the pause button's binding has already shown
    // the panel, and playing() sees that straight away.
    EXPECT_FALSE(input.playing());
    Press(SDL_SCANCODE_G);
    EXPECT_EQ(Said(), Calls{}) << "the HUD keys do nothing under the pause panel";
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Said(), Calls{"Say:BtnResume"});
    EXPECT_TRUE(input.playing());
}

// F works the level's own control on screen: it holds a bomb site's plant button down while held,
// and taps the detonator once that is shown.
TEST_F(DesktopInputTest, FHoldsThePlantButtonAndTapsTheDetonator) {
    // The plant button listens for press and release, not for a click, so F acts as a pointer that
    // stays down over several frames: one press, silence while held, one release.
    Key(SDL_SCANCODE_F, true);
    Frame();
    EXPECT_EQ(Said(), Calls{"Say:plant down"});
    Frame();
    EXPECT_EQ(Said(), Calls{}) << "held, not tapped again";
    Key(SDL_SCANCODE_F, false);
    Frame();
    EXPECT_EQ(Said(), Calls{"Say:plant up"});

    // The level's control changes from the plant button to the detonator, and the same key has to
    // follow whichever of them is active.
    Obj("/LevelHud/BtnPlant").SetActive(false);
    Obj("/LevelHud/Detonate").SetActive(true);
    Frames(1);
    Press(SDL_SCANCODE_F);
    EXPECT_EQ(Said(), Calls{"Say:Detonate"});
}

TEST_F(DesktopInputTest, LeavingPlayLetsGoOfWhatWasHeld) {
    Key(SDL_SCANCODE_W, true);
    Mouse(SDL_BUTTON_LEFT, true);
    Frame();
    input.BeforeFrame();
    ASSERT_TRUE(state().fire);
    ASSERT_EQ(state().move, (Vector2{0, 1}));
    // Esc pauses while W and the left button are still down, and no release is sent for either.
    // The pause itself has to clear them, or the player would go on walking and firing.
    Press(SDL_SCANCODE_ESCAPE);
    input.BeforeFrame();
    EXPECT_FALSE(state().fire);
    EXPECT_EQ(state().move, Vector2{});
    Motion(10, 10);
    EXPECT_EQ(state().look, Vector2{}) << "no mouse look while paused";
}

TEST_F(DesktopInputTest, OutsidePlayTheMouseClicksTheUiAtTheCursor) {
    world().SetTimeScale(0);  // as the pause does: no play, whatever the HUD shows
    // Nothing covers the HUD here, so this shows that playing() depends on the time scale as well
    // as on the pause panel.
    ASSERT_FALSE(input.playing());
    // "Start" covers UI pixels 100..300 from the bottom-left: window (100, 440) is UI (200, 199).
    Mouse(SDL_BUTTON_LEFT, true, 100, 440);
    // Press and release both land before the frame, and the UI still makes a click of them when
    // the frame runs.
    Mouse(SDL_BUTTON_LEFT, false, 100, 440);
    Frames(1);
    EXPECT_EQ(Said(), Calls{"Say:Start"});
    // Window y 100 is UI y 880: above the button, nothing is hit.
    Mouse(SDL_BUTTON_LEFT, true, 100, 100);
    Mouse(SDL_BUTTON_LEFT, false, 100, 100);
    Frames(1);
    EXPECT_EQ(Said(), Calls{});
    // Outside play the left button belongs to the UI, so it must not reach the player as fire too.
    EXPECT_EQ(state().fire, false);
}

// What a finger does is settled where it goes down: on a control it taps, on the free right half
// it drags the view, and on the free left half it becomes the stick and keeps that role until it
// lifts.
TEST_F(DesktopInputTest, FingersTapControlsTurnTheViewOnTheRightAndMoveWithTheStickOnTheLeft) {
    // A tap on the grenade control (UI 1460, 360 → window 0.76, 0.667).
    Finger(SDL_FINGERDOWN, 7, 1460.0f / 1920, 1 - 360.0f / 1080);
    // The point is the control's centre, 1400 + 120 / 2 = 1460 and 300 + 120 / 2 = 360. Finger y
    // runs from the top, hence the subtraction from 1.
    Finger(SDL_FINGERUP, 7, 1460.0f / 1920, 1 - 360.0f / 1080);
    Frames(1);
    EXPECT_EQ(Said(), Calls{"Say:BtnGrenade"});

    // Right half off the controls: a look drag of the UI, which the framework's touch look reads.
    Finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f);
    Frames(1);
    Finger(SDL_FINGERMOTION, 8, 0.80f, 0.5f);
    Frames(1);
    std::vector<int> drags = ui().ActivePointers();
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_GE(drags[0], DesktopInput::kFirstFingerPointerId);
    // The finger went from 0.75 to 0.80 of the width, and 0.05 × 1920 = 96 UI pixels. Half a pixel
    // is allowed for rounding.
    EXPECT_NEAR(ui().DragDelta(drags[0]).x, 0.05f * 1920, 0.5f);

    // Left half: the stick, its deflection from where the finger went down (full at 12% of the height).
    Finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f);
    EXPECT_TRUE(input.stickHeld());
    // A smaller y is higher up in the window. The finger moves 0.06 of the height, half of the
    // 0.12 that means full deflection, so move.y becomes 0.5.
    Finger(SDL_FINGERMOTION, 9, 0.25f, 0.5f - 0.06f);
    input.BeforeFrame();
    EXPECT_NEAR(state().move.x, 0, 1e-5);
    EXPECT_NEAR(state().move.y, 0.5f, 1e-4) << "half-way up";
    // Half the width is 960 UI pixels, far past the 0.12 × 1080 = 129.6 of full deflection, so the
    // move is limited to 1. The finger has also crossed into the right half and must stay the
    // stick.
    Finger(SDL_FINGERMOTION, 9, 0.25f + 0.5f, 0.5f);
    input.BeforeFrame();
    EXPECT_NEAR(state().move.x, 1, 1e-5) << "held at full deflection";
    Finger(SDL_FINGERUP, 9, 0.75f, 0.5f);
    input.BeforeFrame();
    EXPECT_EQ(state().move, Vector2{});
    // The one pointer left is finger 8, still dragging the view.
    EXPECT_EQ(ui().ActivePointers().size(), 1u) << "the stick never reached the UI";

    Finger(SDL_FINGERUP, 8, 0.80f, 0.5f);
    Frames(2);
    EXPECT_TRUE(ui().ActivePointers().empty());
    EXPECT_EQ(Said(), Calls{});
}

// Esc in the game's own menu goes back one panel at a time, as the Back buttons do, and closes
// the dialog on top first.
class DesktopMenuTest : public GameWorldFixture {
protected:
    DesktopMenuTest() {
        Enter("MainMenu");
        ui().SetScreenSize(1280, 720);
        // Window, drawable and UI screen share one size here, so nothing is scaled between them.
        input.SetWindowSize(1280, 720, 1280, 720);
    }
    void Esc() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        input.Handle(e);
        e.type = SDL_KEYUP;
        input.Handle(e);
        // Esc may be handled at once or at the next frame, and running both steps lets the tests
        // look at the panels afterwards either way.
        input.BeforeFrame();
        Frames(1);
    }
    void Tap(const std::string& path) {
        // ASSERT_TRUE returns from this helper only, so after a failed tap the calling test still
        // runs on and its next check may fail as well.
        ASSERT_TRUE(ui().Click(Comp<Selectable>("/MenuCanvas/" + path))) << path;
        Frames(1);
    }
    // The menu's panels that are open, in a fixed order.
    std::string Open() {
        // The names follow the array's order, not the order of opening, so the settings over the
        // main panel read "MMPanel Settings". activeSelf looks at the panel's own flag and ignores
        // its parents.
        std::string out;
        for (const char* p :
             {"Language", "MMPanel", "ExitPanel", "EnvPanel", "LevelPanel", "Armoury", "Settings"})
            if (Obj(std::string("/MenuCanvas/") + p).activeSelf())
                out += std::string(out.empty() ? "" : " ") + p;
        return out;
    }
    DesktopInput input{world()};
};

TEST_F(DesktopMenuTest, EscLeavesTheConsentQuestionToThePlayer) {
    // The preference is written before the scene loads, and the assertion below makes sure that
    // the dialog really is up before Esc is tried.
    world().prefs().SetInt(keys::IsFirstTime, 0);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
    Frames(2);
    ASSERT_TRUE(Obj("/ConsentCanvas/Consent/Dialog").activeInHierarchy());
    Esc();
    // The extra frames give a dialog that closes with a delay the time to do so, which would then
    // fail the check.
    Frames(30);
    EXPECT_TRUE(Obj("/ConsentCanvas/Consent/Dialog").activeInHierarchy()) << "neither yes nor no";
}

TEST_F(DesktopMenuTest, EscGoesBackOnePanel) {
    ASSERT_EQ(Open(), "Language MMPanel") << "a fresh profile starts on the language chooser";
    Esc();
    EXPECT_EQ(Open(), "MMPanel") << "the chooser is confirmed and closed";
    Esc();
    EXPECT_EQ(Open(), "ExitPanel") << "back on the main panel asks to quit";
    Esc();
    EXPECT_EQ(Open(), "MMPanel") << "and back again says no";
    // BtnPlay leads to EnvPanel and Env1 to LevelPanel, each in place of the panel before, so it
    // takes two Esc to return to MMPanel.
    Tap("MMPanel/BtnPlay");
    Tap("EnvPanel/Env1");
    ASSERT_EQ(Open(), "LevelPanel");
    Esc();
    EXPECT_EQ(Open(), "EnvPanel");
    Esc();
    EXPECT_EQ(Open(), "MMPanel");
    Tap("MMPanel/BtnArmoury");
    ASSERT_EQ(Open(), "Armoury");
    Esc();
    EXPECT_EQ(Open(), "MMPanel");
    Tap("TopBar/BtnSettings");
    ASSERT_EQ(Open(), "MMPanel Settings");
    Esc();
    EXPECT_EQ(Open(), "MMPanel") << "the settings close, the menu under them stays";
}

// In a level of the game's own content: with a mouse and keyboard the touch buttons give way to
// a key-hint strip, and the first touch brings them back.
class DesktopLevelTest : public GameWorldFixture {
protected:
    DesktopLevelTest() {
        Enter("1_scifi1", 1, 2);
        // playing() is expected to hold from the first event on, so the player must have control
        // before a test begins.
        UntilPlayerHasControl();
        ui().SetScreenSize(1280, 720);
        input.SetWindowSize(1280, 720, 1280, 720);
    }
    // This searches what the UI draws and not the active flags, because a control that is hidden
    // still has to work by key.
    bool Drawn(std::string_view path) {
        for (const UiDrawItem& item : ui().DrawList())
            if (item.graphic->gameObject().path() == path) return true;
        return false;
    }
    // What a pointer at the centre of a HUD control reaches.
    std::string HitAt(std::string_view path) {
        // The point comes from the control's own rectangle, so a hidden control can be asked about
        // too. The answer is then whatever else lies there, or "nothing".
        Graphic* g = ui().Raycast(Comp<RectTransform>(path).ScreenRect().center());
        return g ? g->gameObject().path() : "nothing";
    }
    // Mouse motion is sent with its movement left at zero, so the kind of event alone switches the
    // layout, however small the motion.
    void Send(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.scancode = SDL_SCANCODE_W;
        if (type == SDL_FINGERDOWN || type == SDL_FINGERUP) {
            e.tfinger.type = type;
            e.tfinger.x = e.tfinger.y = 0.5f;
        }
        input.Handle(e);
        input.BeforeFrame();
        Frames(1);
    }
    DesktopInput input{world()};
};

TEST_F(DesktopLevelTest, KeysAndMouseHideTheTouchButtonsAndATouchBringsThemBack) {
    const std::vector<std::string> touchOnly = {"/MainCanvas/HUD/BtnReload", "/MainCanvas/HUD/BtnCrouch",
                                                "/MainCanvas/HUD/BtnFire", "/MainCanvas/HUD/BtnPause",
                                                "/MainCanvas/HUD/WeaponBar/BtnNext"};
    const std::string hints = "/MainCanvas/HUD/KeyHints/Text";
    for (const std::string& b : touchOnly) EXPECT_TRUE(Drawn(b)) << b << " is shown before any key";
    EXPECT_FALSE(Drawn(hints));

    struct Step {
        Uint32 event;
        bool touch;
    };
    // Each step starts from the layout the last one left. Motion hides the touch buttons, a finger
    // brings them back and its lifting keeps them, then a key hides them again and its release
    // changes nothing.
    for (Step step : {Step{SDL_MOUSEMOTION, false}, Step{SDL_FINGERDOWN, true}, Step{SDL_FINGERUP, true},
                      Step{SDL_KEYDOWN, false}, Step{SDL_KEYUP, false}}) {
        SCOPED_TRACE(step.event);
        Send(step.event);
        for (const std::string& b : touchOnly) {
            EXPECT_EQ(Drawn(b), step.touch) << b;
            // Not being drawn is not enough: a hidden button that still took pointers would
            // swallow clicks unseen.
            EXPECT_EQ(HitAt(b) == b, step.touch) << b << " takes pointers only while shown: " << HitAt(b);
        }
        EXPECT_EQ(Drawn(hints), !step.touch);
        EXPECT_TRUE(input.playing()) << "the level is played in either layout";
    }

    // The mouse wheel moves the hidden scope slider: up narrows the view.
    auto& scope = Comp<Slider>("/MainCanvas/HUD/Scope");
    // The starting value is read from the slider because the level's content decides it. One notch
    // of the wheel then takes one step off it within Handle, without a frame.
    const float zoom = scope.value();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    input.Handle(wheel);
    EXPECT_FLOAT_EQ(scope.value(), zoom - DesktopInput::kWheelZoomStep);
    EXPECT_FALSE(Drawn("/MainCanvas/HUD/Scope/Track"));

    // The keys still work the hidden controls: Esc pauses and resumes.
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    input.Handle(esc);
    Frames(1);
    EXPECT_TRUE(Obj("/MainCanvas/PausePanel").activeInHierarchy());
    EXPECT_FALSE(input.playing());
    // The same key-down is sent again with no key-up between. Its repeat flag is zero, so it
    // counts as a second press, which now taps resume.
    input.Handle(esc);
    Frames(1);
    EXPECT_FALSE(Obj("/MainCanvas/PausePanel").activeInHierarchy());
    EXPECT_TRUE(input.playing());
}

}  // namespace
}  // namespace ss::test
