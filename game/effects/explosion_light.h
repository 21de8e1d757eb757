#pragma once
#include "engine/core/world.h"

namespace ss {

class Light;

// Fades an explosion's flash over `lifeTime` seconds and then removes the flash object.
class explosion_light : public Behaviour {
public:
    Ref<Light> explosionLight;  // the light on the same object unless set
    float lifeTime = 0;
    double dieTime = 0;  // game clock

    // How fast the intensity closes on the remaining lifetime, per second.
    static constexpr float kFollowRate = 10;

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<explosion_light>& t);
};

}  // namespace ss
