#pragma once
#include "engine/core/reflection.h"

namespace ss {

class AiHealth;

// A collider of an agent's body that shots hit (layer 25, tagged "HitBox" or "Head" by content).
class AiHitBox : public Behaviour {
public:
    Ref<AiHealth> receiver;  // found in the parents when unset

    // The shots' damage message: passes amount * multiplier to the receiver.
    void Damage(float amount);
    AiHealth* Receiver() const;  // the receiver, or the one in the parents

    void Awake() override;
    float multiplier() const { return multiplier_; }
    void SetMultiplier(float value);
    static void Reflect(TypeBuilder<AiHitBox>& t);

private:
    float multiplier_ = 1;
};

}  // namespace ss
