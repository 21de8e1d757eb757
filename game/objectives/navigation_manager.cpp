#include "game/objectives/navigation_manager.h"

#include <cmath>
#include <string>

#include "engine/ui/text.h"
#include "game/objectives/objective_links.h"

namespace ss {

void NavigationManager::Reflect(TypeBuilder<NavigationManager>& t) {
    t.Field("arrow", &NavigationManager::arrow)
        .Field("playerTransform", &NavigationManager::playerTransform)
        .Field("targets", &NavigationManager::targets)
        .Field("passTargerts", &NavigationManager::passTargerts)
        .Field("disText", &NavigationManager::disText)
        .Field("destinationPoint", &NavigationManager::destinationPoint)
        .Field("distPoint", &NavigationManager::distPoint);
}

void NavigationManager::Awake() {
    instance = this;
}

void NavigationManager::Start() {
    Required(*this, arrow, "arrow");
    Required(*this, playerTransform, "playerTransform");
    Required(*this, disText, "disText");
}

GameObject* NavigationManager::Destination() {
    if (distPoint >= 0 && distPoint < static_cast<int>(destinationPoint.size()))
        if (GameObject* d = destinationPoint[static_cast<size_t>(distPoint)].Get()) return d;
    // Read every frame; one report is enough.
    if (!reportedDestination_)
        log().ContentError(Where(*this), "distPoint " + std::to_string(distPoint) +
                                             " names no object of destinationPoint (" +
                                             std::to_string(destinationPoint.size()) + " entries)");
    reportedDestination_ = true;
    return nullptr;
}

Transform* NavigationManager::Aim() {
    // Past the last target the route leads on to the destination.
    if (passTargerts >= static_cast<int>(targets.size())) {
        GameObject* d = Destination();
        return d ? &d->transform() : nullptr;
    }
    if (passTargerts >= 0)
        if (Transform* target = targets[static_cast<size_t>(passTargerts)].Get()) return target;
    // The route's targets were passed out of order, or one was left unset.
    if (reportedTarget_ != passTargerts)
        log().ContentError(Where(*this), "targets " + std::to_string(passTargerts) + " is missing");
    reportedTarget_ = passTargerts;
    return nullptr;
}

void NavigationManager::Update() {
    log().Debug("Working");
    Transform* player = playerTransform.Get();  // reported at start
    if (!player) return;

    Transform* aim = Aim();
    if (aim && arrow) {
        Vector3 p = player->InverseTransformPoint(aim->position());
        float angle = std::atan2(p.x, p.z) * Mathf::Rad2Deg;
        arrow->SetLocalEulerAngles({0, 180, angle + 180});
    }
    // The label measures the way to what the arrow points at: the distance to a far destination
    // hardly changes while the player walks from one target to the next.
    if (aim && disText)
        disText->text = objectives::MetresLabel(Vector3::Distance(aim->position(), player->position()));
}

}  // namespace ss
