#pragma once
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"

namespace ss {

class WeaponHandler;
struct RaycastHit;

// One weapon of the player, an object under the camera named by its in-level name ("2Pistol").
// Without a projectile it is hitscan: each pellet is a ray from the camera along the view, spread
// by up to `spread` degrees. With one, each shot throws or launches a copy of the projectile.
class Weapon : public Behaviour {
public:
    float fireRate = 5;  // shots a second
    float damage = 10;
    int pellets = 1;
    float spread = 1;  // degrees
    float range = 100;
    int magazine = 0;  // rounds; 0 never needs reloading
    int ammo = -1;     // rounds in the magazine; starts full when not set
    float reloadTime = 1.5f;
    // A clip of the weapon's own Animation played when a reload starts (its events sound the steps);
    // empty plays nothing.
    std::string reloadAnimation;
    bool automatic = true;  // keeps firing while the attack is held
    std::string damageMessage = "Damage";
    Ref<GameObject> projectile;
    float projectileSpeed = 15;     // along the view, metres a second
    Ref<GameObject> bloodEffect;    // for the game's shot-hit rule
    AssetRef<AudioClip> fireSound;  // played on the weapon's audio source, or the player's

    bool reloading() const { return reloading_; }
    bool readyToFire() const;
    // Fires once when ready (and starts a reload when the magazine is empty).
    bool TryFire();
    // Starts a reload unless the magazine is full or there is none; true unless it cannot start now.
    bool StartReload();
    int shotsFired() const { return shots_; }

    WeaponHandler* handler() const;

    // One shot of this weapon striking a hit: the shot-hit hook, then the damage message, then the impact.
    void Strike(const RaycastHit& hit, float shotDamage);

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<Weapon>& t);

private:
    void Fire();
    void Hitscan(Vector3 origin, Quaternion aim, int mask);
    void Launch(Vector3 origin, Quaternion aim, int mask);
    double nextFire_ = 0;
    bool reloading_ = false;
    double reloadEnds_ = 0;
    int shots_ = 0;
};

}  // namespace ss
