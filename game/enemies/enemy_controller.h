#pragma once
#include "engine/core/world.h"
#include "framework/fx/mesh_fracture.h"

namespace ss {

// On each spawned enemy: at death its mesh shatters, its gun falls as a physical object that goes
// after a while, and the body and gun move to the default layer.
class EnemyController : public Behaviour {
public:
    Ref<GameObject> enemyWeapon;   // the gun that falls; carries a rigid body
    int WeaponDestroyerTime = 60;  // seconds the dropped gun stays
    Ref<GameObject> Enemy;         // the body hierarchy
    Ref<GameObject> Weapon;        // the gun object with the box collider
    Ref<GameObject> EnemyMesh;     // what the fracture effect shatters
    bool isOnce = false;

    // The death reaction; runs once.
    void DropEnemyGun();
    // Schedules the removal of the dropped gun.
    void DestroyEnemyWeapon();
    // `go` and everything below it, depth first in child order.
    static void ChangeLayers(GameObject& go, int layer);
    // The fracture effect's progress; nothing to do.
    void OnExplosion(float time, FractureState state);

    static void Reflect(TypeBuilder<EnemyController>& t);

private:
    GameObject* Need(const Ref<GameObject>& ref, const char* field);
};

}  // namespace ss
