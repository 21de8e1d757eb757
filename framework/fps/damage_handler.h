#pragma once
// Health and death of a framework character or prop: the player, hand-placed soldiers and bosses
// (which derive from it) and props set up to blow up.
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace ss {

class DamageHandler : public Behaviour {
public:
    float health = 100;
    float maxHealth = 100;
    // The "Die" message goes out at once, or after a random delay in [min, max] seconds of game time.
    float minDeathDelay = 0;
    float maxDeathDelay = 0;
    // The blast that runs at the start of every damage taken, on handlers set up for it (explosive
    // props): every agent collider within reach is killed and pushed.
    float explosiveRadius = 0;
    float damage = 0;
    float explosiveForce = 0;
    // Looked up on the object at set-up; derived classes play their sounds on it.
    Ref<AudioSource> audioSource;
    AssetRef<AudioClip> deathSound;

    // The handler's set-up; a derived class that overrides it calls it first.
    void Awake() override;
    // The "Damage" message.
    virtual void Damage(float amount);
    // Answers the "Die" message this handler sends: plays the death sound. Derived classes give it
    // their own death.
    virtual void Die();

    bool isDead() const { return health <= 0; }
    bool dying() const { return dying_; }

    // How far the blast looks for agents.
    static constexpr float kBlastReach = 100;

    static void Reflect(TypeBuilder<DamageHandler>& t);

protected:
    // After the health went down, before a death is started.
    virtual void OnDamaged(float /*amount*/) {}

private:
    void Blast();
    Routine DieAfter(double delay);
    bool dying_ = false;
};

}  // namespace ss
