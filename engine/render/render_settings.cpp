#include "engine/render/render_settings.h"

#include <string>

#include "engine/core/world.h"

namespace ss {

RenderSettings* RenderSettings::Active(World& world) {
    return world.FindObjectOfType<RenderSettings>();
}

void RenderSettings::Awake() {
    if (fogDensity < 0)
        log().ContentError(
            path(), "RenderSettings.fogDensity must not be negative (" + std::to_string(fogDensity) + ")");
}

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("skyColor", &RenderSettings::skyColor)
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity);
}

}  // namespace ss
