#pragma once
#include "engine/core/world.h"

namespace ss {

// Removes a thrown grenade a fixed time after its first frame.
class GrenadeDestroyer : public Behaviour {
public:
    static constexpr float kLifetime = 3.5f;
    void Start() override;
};

}  // namespace ss
