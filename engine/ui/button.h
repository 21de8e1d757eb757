#pragma once
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace ss {

// A push button: press bindings when a pointer goes down on it, release bindings when that
// pointer comes up, click bindings when it comes up over the same button.
class Button : public Selectable {
public:
    std::vector<UiBinding> onClick;
    std::vector<UiBinding> onPress;
    std::vector<UiBinding> onRelease;

    static void Reflect(TypeBuilder<Button>& t);

protected:
    void OnPress(const PointerEventData&) override;
    void OnRelease(const PointerEventData&) override;
    void OnClick(const PointerEventData&) override;
};

}  // namespace ss
