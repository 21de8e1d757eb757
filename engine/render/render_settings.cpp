/*
 * Finds the world's active settings, reports bad fog and shadow values when the component wakes,
 * and lists the fields for reflection.
 */
#include "engine/render/render_settings.h"

#include <string>

#include "engine/core/world.h"

namespace ss {

RenderSettings* RenderSettings::Active(World& world) {
    // Searches on each call and keeps no cached pointer.
    return world.FindObjectOfType<RenderSettings>();
}

void RenderSettings::Awake() {
    // Zero passes, since it means no fog. Both checks only report and leave the fields as they
    // were.
    if (fogDensity < 0)
        log().ContentError(
            path(), "RenderSettings.fogDensity must not be negative (" + std::to_string(fogDensity) + ")");
    // The negated test also catches NaN.
    if (!(shadowDistance > 0))
        log().ContentError(path(), "RenderSettings.shadowDistance must be above 0 (" +
                                       std::to_string(shadowDistance) + "); shadows are off");
}

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("skyColor", &RenderSettings::skyColor)
        .Field("skyTexture", &RenderSettings::skyTexture)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("shadows", &RenderSettings::shadows)
        .Field("shadowDistance", &RenderSettings::shadowDistance);
}

}  // namespace ss
