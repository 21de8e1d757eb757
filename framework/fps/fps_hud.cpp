/*
 * Copies the nearest damage handler's health to the label each frame and runs the game's hook
 * while the number shown is 0.
 */
#include "framework/fps/fps_hud.h"

#include <algorithm>
#include <cmath>

#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_hooks.h"

namespace ss {

void FpsHud::Reflect(TypeBuilder<FpsHud>& t) {
    t.Field("healthLabel", &FpsHud::healthLabel);
}

DamageHandler* FpsHud::damageHandler() const {
    return GetComponentInParent<DamageHandler>();
}

void FpsHud::Update() {
    DamageHandler* handler = damageHandler();
    if (!handler) return;
    // Health of 0.7 shows as 0 and so runs the hook as well; the upper bound keeps the cast within
    // int.
    displayed_ = static_cast<int>(std::trunc(std::clamp(handler->health, 0.0f, 1e9f)));
    if (healthLabel) healthLabel->text = std::to_string(displayed_);
    if (displayed_ != 0) return;
    if (auto& hook = world().Service<FpsHooks>().hudZeroHealth) hook(*this);
}

}  // namespace ss
