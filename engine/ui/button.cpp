/*
 * Forwards the press, release and click hooks that Selectable calls to the matching binding list,
 * passing no argument and a label built from path() and the list's name.
 */
#include "engine/ui/button.h"

#include "engine/core/world.h"

namespace ss {

void Button::OnPress(const PointerEventData&) {
    InvokeBindings(world(), onPress, nullptr, path() + " onPress");
}
void Button::OnRelease(const PointerEventData&) {
    InvokeBindings(world(), onRelease, nullptr, path() + " onRelease");
}
void Button::OnClick(const PointerEventData&) {
    InvokeBindings(world(), onClick, nullptr, path() + " onClick");
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("onPress", &Button::onPress)
        .Field("onRelease", &Button::onRelease);
}

}  // namespace ss
