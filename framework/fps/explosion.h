#pragma once
#include "engine/core/world.h"

namespace ss {

// A blast that goes off when its object becomes active (a grenade's or a shell's explosion template,
// copied where it bursts): damage in `radius` to damage handlers and agents, a push on rigid bodies,
// and the game's explosion rule when its own audio source does not play by itself. It goes back to
// its pool (or away) after `lifetime` seconds.
class Explosion : public Behaviour {
public:
    float radius = 5;
    float damage = 100;
    float force = 600;
    float lifetime = 3;
    int layerMask = ~0;

    // How many receivers the last blast reached (damage handlers and agents together).
    int reached() const { return reached_; }

    void OnEnable() override;
    static void Reflect(TypeBuilder<Explosion>& t);

private:
    void Explode();
    int reached_ = 0;
};

}  // namespace ss
