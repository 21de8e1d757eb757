#pragma once
#include "engine/core/world.h"

namespace ss {

class Weapon;

// How a held weapon moves in the player's view: a slow idle sway, a kick back and up on every
// shot with the muzzle flash shown, and a dip while it reloads. It moves the weapon's own object
// round the place it had when it woke; clips that animate the model below it are left alone.
class WeaponFeel : public Behaviour {
public:
    Ref<GameObject> muzzleFlash;  // switched on for every shot
    float swayAmount = 0.006f;    // metres
    float swaySpeed = 1.3f;       // cycles a second
    float kickBack = 0.05f;       // metres back per shot
    float kickPitch = 4;          // degrees up per shot
    float kickRecovery = 12;      // how fast a kick settles (per second)
    float reloadDip = 0.12f;      // metres down while reloading

    // The offsets of this frame, for tests: back along the barrel, and down.
    float kick() const { return kick_; }
    float dip() const { return dip_; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<WeaponFeel>& t);

private:
    Vector3 restPosition_;
    Quaternion restRotation_;
    int shots_ = 0;
    float kick_ = 0;
    float dip_ = 0;
};

}  // namespace ss
