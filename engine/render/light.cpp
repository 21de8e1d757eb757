/*
 * Registers a light's kind, color, intensity, range and cone angle as plain reflected fields.
 */
#include "engine/render/light.h"

namespace ss {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

}  // namespace ss
