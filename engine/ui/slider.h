#pragma once
#include <string_view>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace ss {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline std::vector<std::string_view> EnumNames(SliderDirection) {
    return {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"};
}

// A value between minValue and maxValue (whole numbers only, if asked), set by code or by a
// pointer pressed and dragged along the slider. onValueChanged runs on every change with the new
// value (dynamic bindings receive it as a float). The fill and handle rectangles follow the value.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<UiBinding> onValueChanged;

    // Always within the range (and whole, if asked).
    float value() const { return Normalize(value_); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

    void Awake() override;
    static void Reflect(TypeBuilder<Slider>& t);

protected:
    void OnPress(const PointerEventData& e) override { FollowPointer(e.position); }
    void OnDrag(const PointerEventData& e) override { FollowPointer(e.position); }

private:
    float Normalize(float v) const;
    void FollowPointer(Vector2 screenPos);
    void ShowValue();
    // Content is read before the range may be known; the value is brought into it on Awake.
    void LoadValue(float v) { value_ = v; }
    float value_ = 0;
};

}  // namespace ss
