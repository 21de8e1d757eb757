/*
 * Spreads floating numbers that are alive together, then lets each rise and fade. Start claims the
 * lowest free slot and turns it into a home position; Update works from that position and the age.
 */
#include "game/hud/floating_text_spread.h"

#include <algorithm>
#include <set>

namespace ss {

void FloatingTextSpread::Reflect(TypeBuilder<FloatingTextSpread>& t) {
    t.Field("riseSpeed", &FloatingTextSpread::riseSpeed)
        .Field("lifeTime", &FloatingTextSpread::lifeTime)
        .Field("spacing", &FloatingTextSpread::spacing);
}

void FloatingTextSpread::Start() {
    // The lowest place no live number holds: 0 centre, then right, left, further right...
    std::set<int> taken;
    for (FloatingTextSpread* other : world().FindObjectsOfType<FloatingTextSpread>())
        if (other != this && other->slot_ >= 0) taken.insert(other->slot_);
    slot_ = 0;
    while (taken.count(slot_)) ++slot_;
    born_ = time().time;
    if (auto* rt = GetComponent<RectTransform>()) {
        // With spacing 10, slot 1 is offset by (10, -4), slot 2 by (-10, -4) and slot 3 by (20,
        // 0).
        const int side = slot_ % 2 == 1 ? 1 : -1;
        const int step = (slot_ + 1) / 2;
        home_ = rt->anchoredPosition + Vector2{side * step * spacing, -(step % 2) * spacing * 0.4f};
        rt->anchoredPosition = home_;
    }
}

void FloatingTextSpread::Update() {
    const float age = static_cast<float>(time().time - born_);
    // Computed from home_ and the age rather than added up per frame, so frame length does not
    // change the path.
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = home_ + Vector2{0, age * riseSpeed};
    if (auto* text = GetComponent<Text>())
        text->color.a = lifeTime > 0 ? std::clamp(1 - age / lifeTime, 0.0f, 1.0f) : 1;
}

}  // namespace ss
