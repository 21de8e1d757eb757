/*
 * Links a squad member to its captain and asks that captain for the member's slot.
 */
#include "framework/ai/ai_squad_follower.h"

#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_squad_captain.h"

namespace ss {

AiSquadCaptain* AiSquadFollower::Captain() const {
    AiSquadCaptain* c = captain.Get();
    // An inactive captain counts as none but stays in the field, so it leads again once
    // reactivated.
    if (!c || !c->gameObject().activeInHierarchy()) return nullptr;
    if (auto* b = c->GetComponent<AiBehaviour>(); b && b->killed()) return nullptr;
    return c;
}

Vector3 AiSquadFollower::SlotPosition() const {
    AiSquadCaptain* c = Captain();
    // Without a captain the slot is where the follower already stands.
    if (!c) return transform().position();
    return c->SlotPosition(c->IndexOf(*this));
}

void AiSquadFollower::Reflect(TypeBuilder<AiSquadFollower>& t) {
    t.Field("captain", &AiSquadFollower::captain).Field("followDistance", &AiSquadFollower::followDistance);
}

}  // namespace ss
