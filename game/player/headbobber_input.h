#pragma once
#include "engine/core/world.h"

namespace ss {

class Headbobber;

// Feeds the player's movement input to the head bob below the player (its `h` and `v`), so the
// footsteps sound while the player walks: only on the ground, alive, and while the game runs.
class HeadbobberInput : public Behaviour {
public:
    Ref<Headbobber> bob;  // found below this object when not set

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<HeadbobberInput>& t);
};

}  // namespace ss
