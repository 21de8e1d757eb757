#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/reflection.h"

namespace ss {

class AudioSource;

// The agent's weapon against the player: shots at a rate, each hitting by chance for a fixed damage
// ("Damage" with a float to the target object).
class AiGun : public Behaviour {
public:
    float fireRate = 2;     // shots a second
    float accuracy = 0.5f;  // chance that one shot hits
    float damage = 2;
    float range = 30;
    AssetRef<AudioClip> shotSound;
    Ref<AudioSource> source;      // plays shotSound when set
    Ref<GameObject> muzzle;       // where shots leave; the object's position when unset
    Ref<GameObject> muzzleFlash;  // shown afresh at every shot (it switches itself off)

    // Fires at `target` at the gun's rate until stopped; the first shot comes as soon as the gun
    // has cooled from the last one and the target is in range.
    void StartFiring(GameObject& target);
    void StopFiring();
    bool firing() const { return firing_; }
    GameObject* target() const { return target_.Get(); }
    // One shot at the target now; true when it hit. Out of range there is no shot.
    bool Shoot();
    Vector3 MuzzlePosition() const;
    bool InRange(const GameObject& target) const;

    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<AiGun>& t);

    float GetFireRate() const { return fireRate; }
    void SetFireRate(float v);
    float GetAccuracy() const { return accuracy; }
    void SetAccuracy(float v);
    float GetDamage() const { return damage; }
    void SetDamage(float v);
    float GetRange() const { return range; }
    void SetRange(float v);

private:
    bool firing_ = false;
    double nextShot_ = 0;
    Ref<GameObject> target_;
};

}  // namespace ss
