/*
 * Turns a damage amount into a flash relative to full health, then runs the game's hook if one is
 * set.
 */
#include "framework/fps/player_damage_handler.h"

#include "framework/fps/fps_hooks.h"
#include "framework/fps/pain_hud.h"

namespace ss {

void PlayerDamageHandler::Reflect(TypeBuilder<PlayerDamageHandler>& t) {
    t.Field("BloodScreen", &PlayerDamageHandler::BloodScreen)
        .Method("TurnOFFBlood", &PlayerDamageHandler::TurnOFFBlood);
}

void PlayerDamageHandler::TurnOFFBlood() {
    if (BloodScreen) BloodScreen->SetActive(false);
}

void PlayerDamageHandler::OnDamaged(float amount) {
    // A hit of 20 with maxHealth 100 passes 0.2; without a PainHud only the hook runs.
    if (auto* pain = GetComponent<PainHud>()) pain->Flash(amount / maxHealth);
    if (auto& hook = world().Service<FpsHooks>().playerDamaged) hook(*this, amount);
}

}  // namespace ss
