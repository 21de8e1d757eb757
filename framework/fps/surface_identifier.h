#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

// Says what a surface is made of, so a shot that strikes it shows the right impact. Destroying it
// (a dead soldier's body) leaves hits on the object without an impact effect.
class SurfaceIdentifier : public Behaviour {
public:
    std::string surface = "Default";
    Ref<GameObject> impactEffect;  // template copied at the hit point, facing out of the surface
    float impactLifetime = 2;      // seconds before the copy goes back to the pool

    // The impact of a hit at `point`; returns the copy, or null when the surface has no effect.
    GameObject* SpawnImpact(Vector3 point, Vector3 normal);

    static void Reflect(TypeBuilder<SurfaceIdentifier>& t);
};

}  // namespace ss
