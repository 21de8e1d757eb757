/*
 * Counts the pointers holding a control down and forwards pointer events to the virtual hooks that
 * derived controls override. The count changes before the hook runs, so isPressed() is already up
 * to date inside OnPress and OnRelease.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/graphic.h"

namespace ss {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

Color Selectable::TintColor() const {
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Selectable::PointerDown(const PointerEventData& e) {
    ++presses_;
    OnPress(e);
}

void Selectable::PointerUp(const PointerEventData& e) {
    // OnDisable zeroes the count, so a release that arrives afterwards must not drive it below
    // zero.
    if (presses_ > 0) --presses_;
    OnRelease(e);
}

void Selectable::PointerClick(const PointerEventData& e) {
    OnClick(e);
}

void Selectable::Drag(const PointerEventData& e) {
    OnDrag(e);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    presses_ = 0;
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

}  // namespace ss
