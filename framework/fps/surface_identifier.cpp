/*
 * Places a pooled impact effect at a hit, turned along the surface normal, and schedules its
 * removal.
 */
#include "framework/fps/surface_identifier.h"

#include "framework/fps/fps_pool.h"

namespace ss {

void SurfaceIdentifier::Reflect(TypeBuilder<SurfaceIdentifier>& t) {
    t.Field("surface", &SurfaceIdentifier::surface)
        .Field("impactEffect", &SurfaceIdentifier::impactEffect)
        .Field("impactLifetime", &SurfaceIdentifier::impactLifetime);
}

GameObject* SurfaceIdentifier::SpawnImpact(Vector3 point, Vector3 normal) {
    if (!impactEffect) return nullptr;
    // A zero normal gives no direction to look along, so the copy gets the identity rotation.
    Quaternion facing = normal.sqrMagnitude() > 0 ? Quaternion::LookRotation(normal) : Quaternion::identity();
    GameObject& copy = world().Service<FpsPool>().Spawn(*impactEffect, point, facing);
    FpsDestroy(copy, impactLifetime);
    return &copy;
}

}  // namespace ss
