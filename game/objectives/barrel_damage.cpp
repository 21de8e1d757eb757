#include "game/objectives/barrel_damage.h"

#include "engine/physics/collider.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"

namespace ss {

void BarrelDamage::Start() {
    world().Destroy(&gameObject(), kLifetime);
}

void BarrelDamage::OnTriggerEnter(Collider& other) {
    log().Info(other.gameObject().name);
    auto* hitBox = other.gameObject().GetComponent<AiHitBox>();
    if (!hitBox) return;
    // Straight to the agent: the hit box's multiplier is for shots.
    if (AiHealth* receiver = hitBox->Receiver()) receiver->ApplyDamage(kDamage);
}

}  // namespace ss
