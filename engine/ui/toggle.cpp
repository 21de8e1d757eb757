/*
 * Keeps the graphic's enabled state equal to the on/off flag. Clicks go through SetIsOn, which
 * runs the bindings after the graphic is updated; reflection uses the silent setter, and Awake
 * covers a graphic that was not yet set then.
 */
#include "engine/ui/toggle.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace ss {

void Toggle::SetIsOn(bool value) {
    // Setting the current value again runs no callbacks.
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    MethodArg arg = value;
    InvokeBindings(world(), onValueChanged, &arg, path() + " onValueChanged");
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

void Toggle::OnClick(const PointerEventData&) {
    SetIsOn(!isOn_);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace ss
