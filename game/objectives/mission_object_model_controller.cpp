/*
 * Fires one of three animator triggers, picked at random on each call; no earlier pick is
 * remembered, so the same taunt can repeat.
 */
#include "game/objectives/mission_object_model_controller.h"

#include <array>

#include "engine/anim/animator.h"
#include "game/objectives/objective_links.h"

namespace ss {

void MissionObjectModelController::Reflect(TypeBuilder<MissionObjectModelController>& t) {
    t.Method("TauntTriiger", &MissionObjectModelController::TauntTriiger);
}

void MissionObjectModelController::TauntTriiger() {
    static const std::array<const char*, 3> kTaunts = {"T4", "T2", "T3"};
    // The upper bound is exclusive and must match the size of kTaunts: 0 gives "T4" and 2 gives
    // "T3".
    const int pick = random().Range(0, 3);
    if (auto* animator = GetComponent<Animator>())
        animator->SetTrigger(kTaunts[static_cast<size_t>(pick)]);
    else
        log().ContentError(Where(*this), "no Animator on the model to taunt with");
}

}  // namespace ss
