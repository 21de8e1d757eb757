#pragma once
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace ss {

class DamageHandler;
class FpsCamera;

// Tracks the enemy under the crosshair while the player is alive: a sphere of `trackingRadius` swept
// from the camera along the view, as far as the held weapon reaches (1.25 for the knife, nowhere
// for the grenade throw, without limit otherwise) and no further than the first wall. The enemies
// are the hit boxes on `enemyLayers` and any other character with a living DamageHandler on the
// collider's object (hand-placed soldiers and bosses). While auto-fire is in force, tracking asks
// the input for fire and a frame without it asks for a stop.
class Crosshair : public Behaviour {
public:
    float trackingRadius = 0.3f;
    int enemyLayers = 1 << 25;  // the agents' hit boxes

    bool tracking() const { return tracking_; }
    // The collider object under the crosshair while tracking.
    GameObject* target() const { return target_.Get(); }
    // How far the crosshair reaches with the weapon of that name.
    static float ReachFor(std::string_view weaponName);

    void Update() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<Crosshair>& t);

private:
    FpsCamera* camera();
    bool playerAlive();
    static bool IsLivingTarget(GameObject& object, const DamageHandler* own);
    GameObject* SweepForTarget(Physics& physics, Vector3 origin, Vector3 dir, float reach, int walls,
                               const DamageHandler* own);
    bool autoFiring() const;
    std::string_view heldWeaponName();
    bool tracking_ = false;
    Ref<GameObject> target_;
    Ref<FpsCamera> camera_;
};

}  // namespace ss
