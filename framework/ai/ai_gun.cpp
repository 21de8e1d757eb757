/*
 * Fires at a target on a timer and settles each shot by a random roll against accuracy, without
 * tracing a ray. StartFiring and StopFiring only set state; Update does the timing and calls
 * Shoot. Shoot can also be called directly, and then it neither checks nor advances the cooldown.
 */
#include "framework/ai/ai_gun.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "framework/ai/ai_hooks.h"
#include "framework/ai/ai_util.h"

namespace ss {

void AiGun::StartFiring(GameObject& t) {
    target_ = &t;
    if (firing_) return;
    firing_ = true;
    // The cooldown outlives a stop: with nextShot_ at 10.5, restarting at 10.2 still waits until
    // 10.5, so toggling fire cannot beat the rate.
    nextShot_ = std::max(nextShot_, time().time);
}

void AiGun::StopFiring() {
    firing_ = false;
}

void AiGun::OnDisable() {
    firing_ = false;
}

Vector3 AiGun::MuzzlePosition() const {
    if (GameObject* m = muzzle.Get()) return m->transform().position();
    return transform().position();
}

void AiGun::Update() {
    if (!firing_) return;
    GameObject* t = target_.Get();
    if (!t || !t->activeInHierarchy()) {
        firing_ = false;
        return;
    }
    double now = time().time;
    // The tolerance lets a shot due this very frame through despite rounding. Out of range the gun
    // keeps firing_ set and leaves nextShot_ alone, so it shoots on the first update with the
    // target back in reach.
    if (now + 1e-9 < nextShot_ || !InRange(*t)) return;
    // One shot a frame at most; a late frame does not make up for lost time in a burst.
    nextShot_ = std::max(nextShot_ + 1.0 / fireRate_, now);
    Shoot();
}

bool AiGun::InRange(const GameObject& t) const {
    return Vector3::Distance(MuzzlePosition(), t.transform().position()) <= range_;
}

bool AiGun::Shoot() {
    GameObject* t = target_.Get();
    if (!t || !InRange(*t)) return false;
    // At accuracy 0.25 the roll has to exceed 0.75.
    bool hit = random().value() > 1.0f - accuracy_;
    if (hit) t->SendMessage("Damage", damage_, false);
    if (shotSound) {
        if (AudioSource* s = source.Get()) s->PlayOneShot(shotSound);
        if (AiHooks* hooks = world().GetService<AiHooks>(); hooks && hooks->gunShot)
            world().Guard(*this, "gun-shot hook", [&] { hooks->gunShot(*this); });
    }
    return hit;
}

void AiGun::SetFireRate(float v) {
    fireRate_ = RequireAbove(v, 0, "fireRate");
}
void AiGun::SetAccuracy(float v) {
    accuracy_ = RequireUnit(v, "accuracy");
}
void AiGun::SetDamage(float v) {
    damage_ = RequireAtLeast(v, 0, "damage");
}
void AiGun::SetRange(float v) {
    range_ = RequireAbove(v, 0, "range");
}

void AiGun::Reflect(TypeBuilder<AiGun>& t) {
    t.Property("fireRate", &AiGun::fireRate, &AiGun::SetFireRate)
        .Property("accuracy", &AiGun::accuracy, &AiGun::SetAccuracy)
        .Property("damage", &AiGun::damage, &AiGun::SetDamage)
        .Property("range", &AiGun::range, &AiGun::SetRange)
        .Field("shotSound", &AiGun::shotSound)
        .Field("source", &AiGun::source)
        .Field("muzzle", &AiGun::muzzle)
        .Method("Shoot", &AiGun::Shoot);
}

}  // namespace ss
