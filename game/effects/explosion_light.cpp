#include "game/effects/explosion_light.h"

#include <algorithm>

#include "engine/render/light.h"
#include "game/effects/effects_common.h"

namespace ss {

void explosion_light::Reflect(TypeBuilder<explosion_light>& t) {
    t.Field("explosionLight", &explosion_light::explosionLight)
        .Field("lifeTime", &explosion_light::lifeTime)
        .Field("dieTime", &explosion_light::dieTime);
}

void explosion_light::Start() {
    if (!explosionLight) explosionLight = GetComponent<Light>();
    if (!explosionLight) log().ContentError(Where(*this), "no Light on the object to fade");
    dieTime = time().time + lifeTime;
}

void explosion_light::Update() {
    const double now = time().time;
    if (Light* light = explosionLight.Get()) {
        // The seconds left, read as an intensity, fall to 0 at dieTime; the flash chases them.
        // The last frame may pass dieTime: a light never goes below 0.
        float target = static_cast<float>(std::max(0.0, dieTime - now));
        light->intensity =
            Mathf::Lerp(light->intensity, target, kFollowRate * static_cast<float>(time().deltaTime));
    }
    if (effects::Reached(now, dieTime)) world().Destroy(&gameObject());
}

}  // namespace ss
