/*
 * Computes how many screen pixels one canvas unit covers, and guards the values that content may
 * load into that calculation.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace ss {

float Canvas::scaleFactor() const {
    Vector2 screen = UiScreenSize(world());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Working in logarithms makes the blend geometric: a 1920x1080 reference on a 3840x1080 screen
    // gives logW 1 and logH 0, so a match of 0.5 yields 2^0.5, about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logW, logH));
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(logW, logH));
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::LoadReferenceResolution(Vector2 v) {
    // Written as a negated test so that NaN, which fails these comparisons, is rejected too.
    if (!(v.x > 0 && v.y > 0)) throw FieldError("both sides must be above 0");
    referenceResolution = v;
}

void Canvas::LoadMatch(float v) {
    if (!(v >= 0 && v <= 1)) throw FieldError("must be within 0..1 (0 follows the width, 1 the height)");
    matchWidthOrHeight = v;
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Property("referenceResolution", &Canvas::GetReferenceResolution, &Canvas::LoadReferenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Property("matchWidthOrHeight", &Canvas::GetMatch, &Canvas::LoadMatch)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace ss
