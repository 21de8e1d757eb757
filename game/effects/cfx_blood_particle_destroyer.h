#pragma once
#include "engine/core/world.h"

namespace ss {

// Removes a blood splash half a second after its first frame.
class cfxBloodParticleDestroyer : public Behaviour {
public:
    static constexpr double kDelay = 0.5;

    void Start() override;
};

}  // namespace ss
