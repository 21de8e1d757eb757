#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/reflection.h"

namespace ss {

class AudioSource;

// The agent's weapon against the player: shots at a rate, each hitting by chance for a fixed damage
// ("Damage" with a float to the target object).
class AiGun : public Behaviour {
public:
    AssetRef<AudioClip> shotSound;
    Ref<AudioSource> source;  // plays shotSound when set
    Ref<GameObject> muzzle;   // where shots leave; the object's position when unset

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

    float fireRate() const { return fireRate_; }  // shots a second
    void SetFireRate(float v);
    float accuracy() const { return accuracy_; }  // chance that one shot hits
    void SetAccuracy(float v);
    float damage() const { return damage_; }
    void SetDamage(float v);
    float range() const { return range_; }
    void SetRange(float v);

private:
    float fireRate_ = 2;
    float accuracy_ = 0.5f;
    float damage_ = 2;
    float range_ = 30;
    bool firing_ = false;
    double nextShot_ = 0;
    Ref<GameObject> target_;
};

}  // namespace ss
