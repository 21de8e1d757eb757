/*
 * Advances the level's route when the player enters this target's trigger, with the
 * NavigationManager's counter as the shared state, then destroys the target.
 */
#include "game/objectives/target_pass_detector.h"

#include "engine/physics/collider.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/objective_links.h"

namespace ss {

void TargetPassDetector::Reflect(TypeBuilder<TargetPassDetector>& t) {
    t.Field("isNext", &TargetPassDetector::isNext);
}

void TargetPassDetector::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player) || isNext) return;
    log().Info("Trigger  " + gameObject().name);
    NavigationManager* nav = NavigationManager::instance.Get();
    if (!nav) {
        log().ContentError(Where(*this), "no NavigationManager in the level");
        return;
    }
    // With three targets the count stops at 3; a target entered after that is neither marked nor
    // removed.
    if (nav->passTargerts >= static_cast<int>(nav->targets.size())) return;
    ++nav->passTargerts;
    // Set before Destroy so that another entry on this object cannot count twice.
    isNext = true;
    world().Destroy(&gameObject());
}

}  // namespace ss
