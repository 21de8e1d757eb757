/*
 * Takes damage for an agent, spends it on shields and then health, and runs the death sequence at
 * zero or below. Hit boxes and both explosion callbacks go through ApplyDamage. RunDeathCheck
 * hands over to the game's hook when there is one; otherwise it kills the agent and disables this
 * receiver.
 */
#include "framework/ai/ai_health.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/ai/ai_hooks.h"
#include "framework/ai/ai_util.h"

namespace ss {

void AiHealth::ApplyDamage(float amount) {
    if (!std::isfinite(amount) || amount < 0) {
        log().ContentError(Where(*this), "damage " + Num(amount) + " is not a valid amount");
        return;
    }
    // The behaviour is told first, so during OnDamaged shields and health still hold their values
    // from before this damage.
    if (!dead_)
        if (AiBehaviour* b = behaviour()) b->OnDamaged(amount);
    // With shields 30 and damage 50, 30 is absorbed and health loses 20. Negative shields count as
    // zero and absorb nothing.
    float absorbed = std::min(std::max(shields, 0.0f), amount);
    shields -= absorbed;
    health -= amount - absorbed;
    if (health > 0) return;
    RunDeathCheck();
    if (AiHooks* hooks = world().GetService<AiHooks>(); hooks && hooks->lethalDamage)
        world().Guard(*this, "lethal-damage hook", [&] { hooks->lethalDamage(*this); });
}

void AiHealth::RunDeathCheck() {
    // With a hook set, dead_ changes only if the hook calls HandleKill.
    if (AiHooks* hooks = world().GetService<AiHooks>(); hooks && hooks->deathCheck) {
        world().Guard(*this, "death-check hook", [&] { hooks->deathCheck(*this); });
        return;
    }
    HandleKill();
    if (AiBehaviour* b = behaviour()) b->KillStep();
    SetEnabled(false);
}

void AiHealth::HandleKill() {
    if (dead_) return;
    dead_ = true;
    shields = 0;
}

AiBehaviour* AiHealth::behaviour() const {
    return GetComponentInParent<AiBehaviour>();
}

AiHealth* AiHealth::Find(GameObject& object) {
    if (auto* box = object.GetComponent<AiHitBox>())
        if (AiHealth* r = box->Receiver()) return r;
    return object.GetComponentInParent<AiHealth>();
}

void AiHealth::OnExplosionDamage(float damage, Vector3 /*origin*/) {
    ApplyDamage(damage);
}

void AiHealth::OnBlastKill(float damage) {
    ApplyDamage(damage);
    // Forces death even when shields or health outlast the damage.
    health = 0;
    RunDeathCheck();
}

void AiHealth::OnDisable() {
    if (AiHooks* hooks = world().GetService<AiHooks>(); hooks && hooks->removal)
        world().Guard(*this, "removal hook", [&] { hooks->removal(*this); });
}

void AiHealth::Reflect(TypeBuilder<AiHealth>& t) {
    t.Field("health", &AiHealth::health)
        .Field("shields", &AiHealth::shields)
        .Field("isOnce", &AiHealth::isOnce)
        .Method("ApplyDamage", &AiHealth::ApplyDamage)
        .Method("RunDeathCheck", &AiHealth::RunDeathCheck);
}

}  // namespace ss
