/*
 * Hits raise an intensity that game time drains back to zero, and the overlay object is active
 * while some is left and the switch is on.
 */
#include "framework/fps/pain_hud.h"

#include <algorithm>

namespace ss {

void PainHud::Reflect(TypeBuilder<PainHud>& t) {
    t.Field("overlay", &PainHud::overlay)
        .Field("overlayEnabled", &PainHud::overlayEnabled_)
        .Field("fadeTime", &PainHud::fadeTime)
        .Method("SetOverlayEnabled", &PainHud::SetOverlayEnabled);
}

void PainHud::SetOverlayEnabled(bool value) {
    overlayEnabled_ = value;
    Show();
}

void PainHud::Flash(float strength) {
    // Even a scratch shows for a moment.
    intensity_ = std::min(1.0f, intensity_ + std::max(strength, 0.25f));
    Show();
}

void PainHud::Update() {
    if (intensity_ <= 0) return;
    // With fadeTime 0.5 and a 0.02 s frame the step is 0.04, about 25 frames for a full flash; a
    // fadeTime of 0 clears it in one update.
    float step = fadeTime > 0 ? static_cast<float>(time().deltaTime) / fadeTime : 1.0f;
    intensity_ = std::max(0.0f, intensity_ - step);
    Show();
}

void PainHud::Show() {
    if (!overlay) return;
    bool on = overlayEnabled_ && intensity_ > 0;
    if (overlay->activeSelf() != on) overlay->SetActive(on);
}

}  // namespace ss
