#pragma once
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace ss {

class Graphic;

// An on/off switch: a click flips it. onValueChanged runs on every change with the new value
// (dynamic bindings receive it as a bool). `graphic` (the check mark) is enabled while it is on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    std::vector<UiBinding> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void Awake() override;
    static void Reflect(TypeBuilder<Toggle>& t);

protected:
    void OnClick(const PointerEventData&) override;

private:
    void ShowState();
    bool isOn_ = true;
};

}  // namespace ss
