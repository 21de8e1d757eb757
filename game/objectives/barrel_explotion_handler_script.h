#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// An explosive barrel: each hit takes 20 of its strength, and the hit that uses it up blows it
// apart, hurting and throwing back the enemy agents around it and leaving a blast volume behind.
class BarrelExplotionHandlerScript : public Behaviour {
public:
    static constexpr float kHitDamage = 20;

    float health = 50;
    Ref<GameObject> explosion;  // effect template, copied at the barrel
    Ref<GameObject> CubeClone;  // blast-volume template, copied at the barrel
    float explosiveRadius = 0;
    float damage = 0;
    float explosiveForce = 0;

    // One hit, bound in content to the barrel's hit handling.
    void DoDamageExplodeBarrel();
    void Explode();
    void Cube();

    static void Reflect(TypeBuilder<BarrelExplotionHandlerScript>& t);
};

}  // namespace ss
