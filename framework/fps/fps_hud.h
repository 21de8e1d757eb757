#pragma once
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace ss {

class DamageHandler;

// The framework's health display. It shows the player's health truncated to a whole number and
// never below 0; every frame in which that is 0, the game's zero-health rule runs.
class FpsHud : public Behaviour {
public:
    Ref<Text> healthLabel;  // shows the number, when set

    int displayedHealth() const { return displayed_; }
    // The damage handler it shows: on its own object or the nearest one above.
    DamageHandler* damageHandler() const;

    void Update() override;
    static void Reflect(TypeBuilder<FpsHud>& t);

private:
    int displayed_ = 0;
};

}  // namespace ss
