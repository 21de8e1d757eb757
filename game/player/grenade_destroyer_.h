#pragma once
#include "engine/core/world.h"

namespace ss {

// The same as GrenadeDestroyer through the framework's destroy operation, so a grenade the
// framework recycles goes back to its pool.
class GrenadeDestroyer_ : public Behaviour {
public:
    static constexpr float kLifetime = 3.5f;
    void Start() override;
};

}  // namespace ss
