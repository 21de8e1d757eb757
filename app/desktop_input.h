#pragma once
// Maps the desktop's events (mouse, keyboard, touch fingers) onto the services a test or the driver
// uses: UiSystem pointer events, the FPS framework's FpsInputState and taps on the HUD's controls.
#include <SDL_events.h>

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/control_scheme.h"

namespace ss {

class World;
class Selectable;

class DesktopInput {
public:
    // Pointer ids handed to the UI: the mouse, and fingers from kFirstFingerPointerId on.
    static constexpr int kMousePointerId = 0;
    static constexpr int kFirstFingerPointerId = 1;
    // The HUD controls the keys tap, so the game's own bindings run.
    static constexpr std::string_view kPauseControl = "/MainCanvas/HUD/BtnPause";
    static constexpr std::string_view kGrenadeControl = "/MainCanvas/HUD/BtnGrenade";
    static constexpr std::string_view kPreviousWeaponControl = "/MainCanvas/HUD/WeaponBar/BtnPrev";
    static constexpr std::string_view kNextWeaponControl = "/MainCanvas/HUD/WeaponBar/BtnNext";
    static constexpr std::string_view kSlot1Control = "/MainCanvas/HUD/WeaponBar/BtnSlot1";
    static constexpr std::string_view kSlot2Control = "/MainCanvas/HUD/WeaponBar/BtnSlot2";
    // The scope's zoom slider (a field of view), which the mouse wheel moves: up narrows the view.
    static constexpr std::string_view kScopeControl = "/MainCanvas/HUD/Scope";
    static constexpr float kWheelZoomStep = 3;
    // The level's own controls F works, by name: a bomb site's plant button (held) and the
    // detonator (tapped). Only the one on screen is reached.
    static constexpr std::string_view kPlantControlName = "BtnPlant";
    static constexpr std::string_view kDetonateControlName = "Detonate";
    // Outside play Esc goes back as these controls do, the topmost one a finger could tap: the
    // menus' Back buttons, the close and cancel buttons of dialogs, the pause panel's resume. A
    // control is named alone or under its parent's name; the consent dialog's "no" is not among
    // them, so Esc never answers it.
    static constexpr std::string_view kBackControlNames[] = {
        "BtnBack", "BtnClose", "ExitPanel/BtnNo", "BtnLater", "BtnResume", "BtnQuit", "BtnOk"};
    // The pointer id the held plant button gets, clear of the mouse and the fingers.
    static constexpr int kUsePointerId = 1000;

    explicit DesktopInput(World& world);

    // The window's size in screen coordinates (mouse positions) and the drawable's in pixels (the
    // UI's screen); they differ on high-density displays.
    void SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // One event from SDL_PollEvent (or a test). Events this class does not use are ignored.
    void Handle(const SDL_Event& event);

    // Before each frame: the held keys and the stick become the move, and leaving play lets go of
    // everything held so nothing fires on by itself in a menu.
    void BeforeFrame();

    // A level is being played: its pause control can be tapped (no menu, pause panel or end screen
    // over it) and the game clock runs. Mouse look and relative mouse mode apply only then.
    bool playing() const;

    // The finger holding the virtual stick (left half), if any, and where it went down.
    bool stickHeld() const { return stickFinger_.has_value(); }

private:
    void UseScheme(InputScheme scheme, const SDL_Event& why);
    void HandleKey(const SDL_KeyboardEvent& key, bool down);
    void HandleMouseButton(const SDL_MouseButtonEvent& button, bool down);
    void HandleMouseMotion(const SDL_MouseMotionEvent& motion);
    void HandleFinger(const SDL_TouchFingerEvent& finger);
    void ReleaseAll();
    // Taps a control as the UI would; false when it is missing, hidden or not interactable.
    bool TapControl(std::string_view path);
    // Esc outside play: taps the topmost back control on screen; false when there is none.
    bool Back();
    // F: holds the shown plant button down (until F comes up) or taps the shown detonator.
    void Use(bool down);

    Vector2 FromWindow(int x, int y) const;           // window coordinates (y down) to UI pixels (y up)
    Vector2 FromFinger(float x, float y) const;       // normalised finger coordinates to UI pixels
    Vector2 ToScreenUnits(float dx, float dy) const;  // a relative mouse movement in UI pixels, y up
    float StickRadius() const;

    World& world_;
    int windowWidth_ = 1280, windowHeight_ = 720;
    int drawableWidth_ = 1280, drawableHeight_ = 720;

    // Held now, or pressed since the last frame (a tap between two frames still counts once).
    bool Held(SDL_Scancode code) const;

    std::set<SDL_Scancode> keys_;
    std::set<SDL_Scancode> pressed_;
    bool fireTapped_ = false;
    bool aimTapped_ = false;
    bool mouseOnUi_ = false;  // the left button went down outside play: its up goes to the UI too
    bool fireHeld_ = false;   // the buttons as held in play
    bool aimHeld_ = false;
    bool wasPlaying_ = false;
    std::optional<Vector2> useHeldAt_;  // where the plant button is held down

    std::map<SDL_FingerID, int> fingerPointers_;  // fingers routed to the UI, by pointer id
    std::optional<SDL_FingerID> stickFinger_;
    Vector2 stickOrigin_, stickAt_;
};

}  // namespace ss
