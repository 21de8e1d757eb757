#pragma once
#include "framework/fps/damage_handler.h"

namespace ss {

class PainHud;

// The player's health: flashes the pain display and runs the game's per-damage rule (the blood
// overlay) on every damage.
class PlayerDamageHandler : public DamageHandler {
public:
    Ref<GameObject> BloodScreen;  // full-screen blood overlay, inactive in the scene

    // Switches the blood overlay off (reached by a delayed call).
    void TurnOFFBlood();

    static void Reflect(TypeBuilder<PlayerDamageHandler>& t);

protected:
    void OnDamaged(float amount) override;
};

}  // namespace ss
