/*
 * Passes hits on one part of an agent's body to its AiHealth, scaled by a multiplier.
 */
#include "framework/ai/ai_hit_box.h"

#include "engine/core/world.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_util.h"

namespace ss {

void AiHitBox::Awake() {
    if (!receiver) receiver = gameObject().GetComponentInParent<AiHealth>();
    if (!receiver) log().ContentError(Where(*this), "no AiHealth on the object or its parents");
}

AiHealth* AiHitBox::Receiver() const {
    // Falls back to a fresh search when the reference is empty, so a hit that comes before Awake
    // can still find its receiver.
    if (AiHealth* r = receiver.Get()) return r;
    return gameObject().GetComponentInParent<AiHealth>();
}

void AiHitBox::Damage(float amount) {
    AiHealth* r = Receiver();
    if (!r) {
        log().ContentError(Where(*this), "hit, but there is no AiHealth to pass the damage to");
        return;
    }
    // A multiplier of 2 turns 10 into 20. At 0 the call still goes through, so the behaviour hears
    // of the hit.
    r->ApplyDamage(amount * multiplier_);
}

void AiHitBox::SetMultiplier(float value) {
    multiplier_ = RequireAtLeast(value, 0, "multiplier");
}

void AiHitBox::Reflect(TypeBuilder<AiHitBox>& t) {
    t.Field("receiver", &AiHitBox::receiver)
        .Property("multiplier", &AiHitBox::multiplier, &AiHitBox::SetMultiplier)
        .Method("Damage", &AiHitBox::Damage);
}

}  // namespace ss
