#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// A short-lived blast volume left by a barrel: every enemy hit box that enters it in its two
// seconds takes 20.
class BarrelDamage : public Behaviour {
public:
    static constexpr float kLifetime = 2;
    static constexpr float kDamage = 20;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ss
