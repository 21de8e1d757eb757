#pragma once
#include "engine/core/world.h"

namespace ss {

// A thrown grenade or a launched shell. It flies on its own ballistic path, stepped with the
// physics and swept with rays, so it never tunnels through thin walls. With a fuse it comes to rest
// where it lands and bursts when the fuse is spent; without one it bursts where it strikes.
class Projectile : public Behaviour {
public:
    float gravity = 9.81f;      // metres per second squared, downwards
    float fuse = 0;             // seconds; 0 bursts on impact
    float maxLifetime = 10;     // bursts at the latest after this long
    Ref<GameObject> explosion;  // template copied where it bursts

    Vector3 velocity() const { return velocity_; }
    bool landed() const { return landed_; }
    // Sets it flying; `layerMask` says what it can strike.
    void Launch(Vector3 velocity, int layerMask);
    // Bursts now where it is.
    void Burst();

    void OnEnable() override;
    void FixedUpdate() override;
    static void Reflect(TypeBuilder<Projectile>& t);

private:
    Vector3 velocity_;
    int mask_ = ~0;
    double age_ = 0;
    bool landed_ = false;
    bool burst_ = false;
};

}  // namespace ss
