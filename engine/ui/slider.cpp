/*
 * Holds a number between two limits and mirrors it onto the anchors of the fill and handle
 * rectangles. FollowPointer turns a screen position into a fraction along the slider. SetValue and
 * Awake both store through SetValueWithoutNotify, which normalizes the number and updates the
 * anchors; SetValue then runs the bindings if the result differs.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace ss {

float Slider::Normalize(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    // Rounding can step outside the limits: between 0 and 2.6, a value of 2.6 rounds to 3 and is
    // brought back to 2.
    if (wholeNumbers) v = Mathf::Clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed limits work because both differences change sign: minValue 10, maxValue 0 and value
    // 4 give -6 / -10 = 0.6.
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    float now = value();
    // Both sides are normalized values, so a request beyond a limit already reached runs no
    // bindings.
    if (now == before) return;
    MethodArg arg = now;
    InvokeBindings(world(), onValueChanged, &arg, path() + " onValueChanged");
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Normalize(v);
    ShowValue();
}

void Slider::FollowPointer(Vector2 p) {
    Rect r = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->ScreenRect() : Rect();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float extent = horizontal ? r.width : r.height;
    // Without a RectTransform or a canvas the rectangle is empty; leaving here keeps the value and
    // avoids dividing by zero.
    if (extent <= 0) return;
    float t = horizontal ? (p.x - r.x) / extent : (p.y - r.y) / extent;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::ShowValue() {
    float t = normalizedValue();
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    // At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (RectTransform* fill = fillRect.Get()) {
        set(fill->anchorMin, reversed ? 1 - t : 0);
        set(fill->anchorMax, reversed ? 1 : t);
    }
    if (RectTransform* handle = handleRect.Get()) {
        set(handle->anchorMin, reversed ? 1 - t : t);
        set(handle->anchorMax, reversed ? 1 - t : t);
    }
}

void Slider::Awake() {
    Selectable::Awake();
    SetValueWithoutNotify(value_);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("value", &Slider::value, &Slider::LoadValue)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

}  // namespace ss
