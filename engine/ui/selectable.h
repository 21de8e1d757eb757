#pragma once
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

class Graphic;

// What a pointer event carries to a control.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 pressPosition;  // where the pointer went down
};

// Base of the controls. A control takes pointer events from the graphics on its object and
// below it; while not interactable (or disabled, or inactive) it takes none, and the events stop
// at it rather than reaching what lies underneath.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    // The graphic the control tints (by default the one on its own object).
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // Interactable, enabled and active: what a pointer needs to operate it.
    bool IsInteractable() const;
    bool isPressed() const { return presses_ > 0; }
    // The tint for the target graphic in the control's current state.
    Color TintColor() const;

    // Pointer handling, called by the UiSystem (and by programmatic clicks).
    void PointerDown(const PointerEventData& e);
    void PointerUp(const PointerEventData& e);
    void PointerClick(const PointerEventData& e);
    void Drag(const PointerEventData& e);

    void Awake() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    virtual void OnPress(const PointerEventData&) {}
    virtual void OnRelease(const PointerEventData&) {}
    virtual void OnClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}

private:
    int presses_ = 0;  // pointers holding it down
};

}  // namespace ss
