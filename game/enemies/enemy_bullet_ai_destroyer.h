#pragma once
#include "engine/core/world.h"

namespace ss {

// Removes an enemy's bullet half a second after it is fired.
class EnemyBulletAIDestroyer : public Behaviour {
public:
    static constexpr float kLifetime = 0.5f;

    void Start() override;
};

}  // namespace ss
