/*
 * Moves a projectile one physics step at a time: age it, pull it down, then test the path ahead
 * before moving. Enabling the object resets its flight, so Launch has to come after that. Reaching
 * the fuse, the lifetime or, with no fuse, a surface ends in Burst, which acts once per enabling.
 */
#include "framework/fps/projectile.h"

#include "engine/physics/physics.h"
#include "framework/fps/fps_pool.h"

namespace ss {

void Projectile::Reflect(TypeBuilder<Projectile>& t) {
    t.Field("gravity", &Projectile::gravity)
        .Field("fuse", &Projectile::fuse)
        .Field("maxLifetime", &Projectile::maxLifetime)
        .Field("explosion", &Projectile::explosion)
        .Method("Burst", &Projectile::Burst);
}

void Projectile::OnEnable() {
    // A recycled copy starts afresh.
    velocity_ = {};
    age_ = 0;
    landed_ = false;
    burst_ = false;
}

void Projectile::Launch(Vector3 velocity, int layerMask) {
    velocity_ = velocity;
    mask_ = layerMask;
    landed_ = false;
}

void Projectile::FixedUpdate() {
    if (burst_) return;
    double dt = time().fixedDeltaTime;
    age_ += dt;
    if ((fuse > 0 && age_ >= fuse) || age_ >= maxLifetime) {
        Burst();
        return;
    }
    if (landed_) return;
    velocity_ += Vector3::down() * (gravity * static_cast<float>(dt));
    Vector3 step = velocity_ * static_cast<float>(dt);
    float length = step.magnitude();
    if (length <= 0) return;
    Vector3 from = transform().position();
    RaycastHit hit;
    // The ray is exactly as long as this step, 0.3 m at 15 m/s and a 0.02 s step, so the whole
    // stretch is tested before the move.
    if (!Physics::Of(world()).Raycast(from, step / length, hit, length, mask_)) {
        transform().SetPosition(from + step);
        return;
    }
    transform().SetPosition(hit.point + hit.normal * 0.05f);
    if (fuse <= 0) {
        Burst();
        return;
    }
    // A grenade stops where it lands and waits for its fuse.
    landed_ = true;
    velocity_ = {};
}

void Projectile::Burst() {
    if (burst_) return;
    // Set first, so a repeated call before the object is gone spawns no second explosion.
    burst_ = true;
    if (explosion) world().Service<FpsPool>().Spawn(*explosion, transform().position());
    FpsDestroy(gameObject());
}

}  // namespace ss
