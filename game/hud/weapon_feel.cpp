/*
 * Moves the held weapon by adding sway, kick and reload dip to its rest pose each frame. Awake
 * must run before the weapon is moved, since it records that pose.
 */
#include "game/hud/weapon_feel.h"

#include <cmath>

#include "framework/fps/weapon.h"

namespace ss {

void WeaponFeel::Reflect(TypeBuilder<WeaponFeel>& t) {
    t.Field("muzzleFlash", &WeaponFeel::muzzleFlash)
        .Field("swayAmount", &WeaponFeel::swayAmount)
        .Field("swaySpeed", &WeaponFeel::swaySpeed)
        .Field("kickBack", &WeaponFeel::kickBack)
        .Field("kickPitch", &WeaponFeel::kickPitch)
        .Field("kickRecovery", &WeaponFeel::kickRecovery)
        .Field("reloadDip", &WeaponFeel::reloadDip);
}

void WeaponFeel::Awake() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void WeaponFeel::OnEnable() {
    // Shots fired while the weapon was put away are not kicked afterwards.
    if (auto* w = GetComponent<Weapon>()) shots_ = w->shotsFired();
    kick_ = dip_ = 0;
}

void WeaponFeel::LateUpdate() {
    auto* w = GetComponent<Weapon>();
    if (!w) return;
    const float dt = static_cast<float>(time().deltaTime);
    if (w->shotsFired() != shots_) {
        shots_ = w->shotsFired();
        // Quick shots add up, but never beyond twice a single kick.
        kick_ = std::min(kick_ + 1, 2.0f);
        if (GameObject* flash = muzzleFlash.Get()) {
            // Off and on again, so a flash still showing starts over with its burst.
            flash->SetActive(false);
            flash->SetActive(true);
        }
    } else {
        // Exponential decay settles alike at any frame rate: at 12 per second, about 37% is left
        // after 1/12 s.
        kick_ *= std::exp(-kickRecovery * dt);
    }
    const float target = w->reloading() ? 1.0f : 0.0f;
    // The cap stops a long frame from overshooting: 0.2 s would give a factor of 1.6.
    dip_ += (target - dip_) * std::min(1.0f, 8 * dt);
    const float phase = static_cast<float>(time().time) * swaySpeed * 2 * Mathf::PI;
    // The vertical part runs twice as fast at half the size, tracing a flat figure of eight.
    const Vector3 sway{std::sin(phase) * swayAmount, std::sin(phase * 2) * swayAmount * 0.5f, 0};
    // Offsets start from the rest pose, not the current one, so they can't pile up.
    transform().SetLocalPosition(restPosition_ + sway + Vector3{0, -dip_ * reloadDip, -kick_ * kickBack});
    transform().SetLocalRotation(restRotation_ *
                                 Quaternion::Euler(-kick_ * kickPitch + dip_ * 25, 0, dip_ * 20));
}

}  // namespace ss
