#pragma once
#include "engine/core/reflection.h"
#include "framework/fps/explosion_receiver.h"

namespace ss {

class AiBehaviour;

// The agent's health receiver: every damage to an agent comes through ApplyDamage. Explosions and
// the damage handlers' blasts reach it through IExplosionReceiver.
class AiHealth : public Behaviour, public IExplosionReceiver {
public:
    float health = 100;
    float shields = 0;    // absorbed before health
    bool isOnce = false;  // the game's flag: the agent's gun has been dropped

    // One call per damage: awareness and dodge reactions, shields then health reduced; at zero or
    // below the death check, then the lethal-damage hook. Dead agents still take the call; the
    // kill step is what counts a death once.
    void ApplyDamage(float amount);
    // The game's death-check hook, or the package's own: HandleKill, KillStep, disable.
    void RunDeathCheck();
    // The package's own kill handling; marks the receiver dead. Safe to call again.
    void HandleKill();
    bool dead() const { return dead_; }

    // The agent's behaviour, on this object or a parent; may be null.
    AiBehaviour* behaviour() const;

    // The receiver that damage to `object` reaches: through its hit box, on it or on a parent.
    static AiHealth* Find(GameObject& object);

    // One explosion: its damage through the damage entry.
    void OnExplosionDamage(float damage, Vector3 origin) override;
    // A damage handler's blast: the damage, then health 0 and the death check.
    void OnBlastKill(float damage) override;

    void OnDisable() override;
    static void Reflect(TypeBuilder<AiHealth>& t);

private:
    bool dead_ = false;
};

}  // namespace ss
