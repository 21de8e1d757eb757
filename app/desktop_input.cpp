#include "app/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_input.h"

namespace ss {

namespace {

// The stick's full deflection, as a share of the screen's height.
constexpr float kStickRadiusShare = 0.12f;

bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

DesktopInput::DesktopInput(World& world) : world_(world) {}

void DesktopInput::SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

Vector2 DesktopInput::FromWindow(int x, int y) const {
    const float sx = static_cast<float>(drawableWidth_) / windowWidth_;
    const float sy = static_cast<float>(drawableHeight_) / windowHeight_;
    // SDL counts rows from the top, the UI from the bottom.
    return {(static_cast<float>(x) + 0.5f) * sx, drawableHeight_ - (static_cast<float>(y) + 0.5f) * sy};
}

Vector2 DesktopInput::FromFinger(float x, float y) const {
    return {x * drawableWidth_, (1.0f - y) * drawableHeight_};
}

Vector2 DesktopInput::ToScreenUnits(float dx, float dy) const {
    // One window unit of mouse travel is as far as a finger moving over the same stretch of
    // screen, so TouchLook's sensitivity means the same for both.
    return {dx * drawableWidth_ / windowWidth_, -dy * drawableHeight_ / windowHeight_};
}

float DesktopInput::StickRadius() const {
    return kStickRadiusShare * drawableHeight_;
}

bool DesktopInput::playing() const {
    World::Scope scope(world_);
    if (world_.time().timeScale <= 0) return false;
    FpsInput* input = FpsInput::Instance.Get();
    if (!input || !input->gameObject().activeInHierarchy()) return false;
    GameObject* pause = world_.Find(kPauseControl);
    if (!pause || !pause->activeInHierarchy()) return false;
    auto* control = pause->GetComponent<Selectable>();
    auto* rect = pause->GetComponent<RectTransform>();
    auto* ui = world_.GetService<UiSystem>();
    if (!control || !control->IsInteractable() || !rect || !ui) return false;
    // Any panel opened over the HUD (pause, weapons, end screens) takes the pause control's place.
    // Nothing there is the keyboard player's HUD, where the touch buttons are not shown.
    Graphic* top = ui->Raycast(rect->ScreenRect().center());
    return !top || IsSelfOrAncestor(pause, &top->gameObject());
}

bool DesktopInput::TapControl(std::string_view path) {
    World::Scope scope(world_);
    auto* ui = world_.GetService<UiSystem>();
    GameObject* o = world_.Find(path);
    Selectable* control = o ? o->GetComponent<Selectable>() : nullptr;
    return ui && control && ui->Click(*control);
}

void DesktopInput::UseScheme(InputScheme scheme, const SDL_Event& why) {
    auto* ui = world_.GetService<UiSystem>();
    if (!ui || ui->inputScheme() == scheme) return;
    ui->SetInputScheme(scheme);
    // Which event switched it, for a layout that changes when nobody touched anything.
    world_.log().Info(
        std::string(scheme == InputScheme::Touch ? "touch layout" : "mouse and keyboard layout") +
        " after SDL event " + std::to_string(why.type) + " (motion " + std::to_string(why.motion.xrel) +
        ", " + std::to_string(why.motion.yrel) + ")");
}

void DesktopInput::Handle(const SDL_Event& e) {
    // The touch buttons are for fingers: the first touch shows them, a key or the mouse hides them.
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEWHEEL:
            UseScheme(InputScheme::KeyboardMouse, e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
            if (e.button.which != SDL_TOUCH_MOUSEID) UseScheme(InputScheme::KeyboardMouse, e);
            break;
        case SDL_FINGERDOWN:
            UseScheme(InputScheme::Touch, e);
            break;
        default:
            break;
    }
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) HandleKey(e.key, true);
            break;
        case SDL_KEYUP:
            HandleKey(e.key, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events carry them.
            if (e.button.which != SDL_TOUCH_MOUSEID)
                HandleMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) HandleMouseMotion(e.motion);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e.tfinger);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0 && playing()) {
                World::Scope scope(world_);
                GameObject* o = world_.Find(kScopeControl);
                auto* slider = o ? o->GetComponent<Slider>() : nullptr;
                const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                if (slider && slider->IsInteractable())
                    slider->SetValue(slider->value() - dir * static_cast<float>(e.wheel.y) * kWheelZoomStep);
            }
            break;
        case SDL_WINDOWEVENT:
            // Keys let go while another window has the focus never arrive here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

void DesktopInput::HandleKey(const SDL_KeyboardEvent& key, bool down) {
    const SDL_Scancode code = key.keysym.scancode;
    if (!down) {
        keys_.erase(code);
        if (code == SDL_SCANCODE_F) Use(false);
        return;
    }
    keys_.insert(code);
    pressed_.insert(code);
    if (code == SDL_SCANCODE_ESCAPE) {
        if (playing())
            TapControl(kPauseControl);
        else
            Back();  // one panel back in the menus; Esc again leaves the pause panel
        return;
    }
    if (!playing()) return;
    switch (code) {
        case SDL_SCANCODE_G:
            TapControl(kGrenadeControl);  // the game counts the stock and throws through the FPS input
            break;
        case SDL_SCANCODE_Q:
            TapControl(kPreviousWeaponControl);
            break;
        case SDL_SCANCODE_E:
            TapControl(kNextWeaponControl);
            break;
        case SDL_SCANCODE_1:
            TapControl(kSlot1Control);
            break;
        case SDL_SCANCODE_2:
            TapControl(kSlot2Control);
            break;
        case SDL_SCANCODE_F:
            Use(true);
            break;
        default:
            break;
    }
}

bool DesktopInput::Back() {
    World::Scope scope(world_);
    auto* ui = world_.GetService<UiSystem>();
    if (!ui) return false;
    const std::vector<UiDrawItem> items = ui->DrawList();
    // From the top down, so a dialog's cancel goes before the Back button of the panel under it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        GameObject& o = it->graphic->gameObject();
        const std::string underParent = o.parent() ? o.parent()->name + "/" + o.name : o.name;
        auto named = [&](std::string_view n) { return n == o.name || n == underParent; };
        if (std::none_of(std::begin(kBackControlNames), std::end(kBackControlNames), named)) continue;
        auto* control = o.GetComponent<Selectable>();
        auto* rect = o.GetComponent<RectTransform>();
        if (!control || !rect || !control->IsInteractable()) continue;
        // Only what a finger could tap: not a button left under a panel that covers it.
        if (ui->ControlAt(rect->ScreenRect().center()) != control) continue;
        return ui->Click(*control);
    }
    return false;
}

void DesktopInput::Use(bool down) {
    World::Scope scope(world_);
    auto* ui = world_.GetService<UiSystem>();
    if (!ui) return;
    if (!down) {
        if (useHeldAt_) ui->PointerUp(kUsePointerId, *useHeldAt_);
        useHeldAt_.reset();
        return;
    }
    for (Selectable* control : world_.FindObjectsOfType<Selectable>()) {
        const std::string& name = control->gameObject().name;
        if ((name != kPlantControlName && name != kDetonateControlName) || !control->IsInteractable())
            continue;
        if (name == kDetonateControlName) {
            ui->Click(*control);
            return;
        }
        auto* rect = control->GetComponent<RectTransform>();
        if (!rect) continue;
        useHeldAt_ = rect->ScreenRect().center();
        ui->PointerDown(kUsePointerId, *useHeldAt_);
        return;
    }
}

void DesktopInput::HandleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
    auto* ui = world_.GetService<UiSystem>();
    if (button.button == SDL_BUTTON_LEFT) {
        if (down) {
            if (playing()) {
                fireHeld_ = fireTapped_ = true;
            } else if (ui) {
                ui->PointerDown(kMousePointerId, FromWindow(button.x, button.y));
                mouseOnUi_ = true;
            }
        } else {
            fireHeld_ = false;
            if (mouseOnUi_ && ui) ui->PointerUp(kMousePointerId, FromWindow(button.x, button.y));
            mouseOnUi_ = false;
        }
    } else if (button.button == SDL_BUTTON_RIGHT) {
        aimHeld_ = down && playing();
        if (aimHeld_) aimTapped_ = true;
    }
}

void DesktopInput::HandleMouseMotion(const SDL_MouseMotionEvent& motion) {
    if (mouseOnUi_) {
        if (auto* ui = world_.GetService<UiSystem>())
            ui->PointerMove(kMousePointerId, FromWindow(motion.x, motion.y));
        return;
    }
    if (!playing()) return;
    world_.Service<FpsInputState>().look +=
        ToScreenUnits(static_cast<float>(motion.xrel), static_cast<float>(motion.yrel));
}

void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& finger) {
    auto* ui = world_.GetService<UiSystem>();
    if (!ui) return;
    const Vector2 at = FromFinger(finger.x, finger.y);
    if (finger.type == SDL_FINGERDOWN) {
        // Off the controls, the left half is the move stick while playing; anything else goes to
        // the UI, where a drag that starts off the controls turns the view.
        bool onControl;
        {
            World::Scope scope(world_);
            onControl = ui->Raycast(at) != nullptr;
        }
        if (!onControl && !stickFinger_ && at.x < drawableWidth_ * 0.5f && playing()) {
            stickFinger_ = finger.fingerId;
            stickOrigin_ = stickAt_ = at;
            return;
        }
        int id = kFirstFingerPointerId;
        // Reuse the lowest free id, so ids stay small however many touches there were.
        for (int candidate = kFirstFingerPointerId;; ++candidate) {
            bool taken = std::any_of(fingerPointers_.begin(), fingerPointers_.end(),
                                     [&](const auto& p) { return p.second == candidate; });
            if (!taken) {
                id = candidate;
                break;
            }
        }
        fingerPointers_[finger.fingerId] = id;
        ui->PointerDown(id, at);
        return;
    }
    if (stickFinger_ && *stickFinger_ == finger.fingerId) {
        if (finger.type == SDL_FINGERUP)
            stickFinger_.reset();
        else
            stickAt_ = at;
        return;
    }
    auto it = fingerPointers_.find(finger.fingerId);
    if (it == fingerPointers_.end()) return;
    if (finger.type == SDL_FINGERUP) {
        ui->PointerUp(it->second, at);
        fingerPointers_.erase(it);
    } else {
        ui->PointerMove(it->second, at);
    }
}

bool DesktopInput::Held(SDL_Scancode code) const {
    return keys_.count(code) != 0 || pressed_.count(code) != 0;
}

void DesktopInput::BeforeFrame() {
    FpsInputState& state = world_.Service<FpsInputState>();
    const bool now = playing();
    if (!now) {
        if (wasPlaying_) {
            // What was held in play must not go on under a menu or into the next level.
            state.move = {};
            state.fire = state.aim = state.crouch = state.jump = state.run = state.reload = false;
            fireHeld_ = aimHeld_ = false;
            stickFinger_.reset();
            Use(false);
        }
        wasPlaying_ = false;
        pressed_.clear();
        fireTapped_ = aimTapped_ = false;
        return;
    }
    wasPlaying_ = true;
    Vector2 move;
    if (Held(SDL_SCANCODE_W) || Held(SDL_SCANCODE_UP)) move.y += 1;
    if (Held(SDL_SCANCODE_S) || Held(SDL_SCANCODE_DOWN)) move.y -= 1;
    if (Held(SDL_SCANCODE_D) || Held(SDL_SCANCODE_RIGHT)) move.x += 1;
    if (Held(SDL_SCANCODE_A) || Held(SDL_SCANCODE_LEFT)) move.x -= 1;
    if (stickFinger_) move += (stickAt_ - stickOrigin_) * (1.0f / StickRadius());
    const float length = std::sqrt(move.x * move.x + move.y * move.y);
    if (length > 1) move = move * (1.0f / length);
    state.move = move;
    state.run = Held(SDL_SCANCODE_LSHIFT) || Held(SDL_SCANCODE_RSHIFT);
    state.jump = Held(SDL_SCANCODE_SPACE);
    state.crouch = Held(SDL_SCANCODE_C);
    // A tap between two frames still counts for one frame; a requested reload stays until it starts.
    if (pressed_.count(SDL_SCANCODE_R)) state.reload = true;
    state.fire = fireHeld_ || fireTapped_;
    if (fireTapped_) state.primaryPressed = true;
    state.aim = aimHeld_ || aimTapped_;
    pressed_.clear();
    fireTapped_ = aimTapped_ = false;
}

void DesktopInput::ReleaseAll() {
    keys_.clear();
    pressed_.clear();
    fireHeld_ = aimHeld_ = fireTapped_ = aimTapped_ = false;
    Use(false);
    if (mouseOnUi_) {
        if (auto* ui = world_.GetService<UiSystem>())
            if (const UiPointer* p = ui->Pointer(kMousePointerId))
                ui->PointerUp(kMousePointerId, p->position);
        mouseOnUi_ = false;
    }
}

}  // namespace ss
