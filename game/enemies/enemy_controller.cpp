/*
 * Plays an enemy's death effects in one pass through DropEnemyGun, which the death check calls and
 * which can also be called by name. The object references it needs go through Need, which logs a
 * content error and returns null, so a missing piece skips its own step and the others still run.
 */
#include "game/enemies/enemy_controller.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_links.h"

namespace ss {

void EnemyController::Reflect(TypeBuilder<EnemyController>& t) {
    t.Field("enemyWeapon", &EnemyController::enemyWeapon)
        .Field("WeaponDestroyerTime", &EnemyController::WeaponDestroyerTime)
        .Field("Enemy", &EnemyController::Enemy)
        .Field("Weapon", &EnemyController::Weapon)
        .Field("EnemyMesh", &EnemyController::EnemyMesh)
        .Field("isOnce", &EnemyController::isOnce)
        .Method("DropEnemyGun", &EnemyController::DropEnemyGun)
        .Method("DestroyEnemyWeapon", &EnemyController::DestroyEnemyWeapon);
}

GameObject* EnemyController::Need(const Ref<GameObject>& ref, const char* field) {
    if (GameObject* o = ref.Get()) return o;
    log().ContentError(Where(*this), std::string(field) + " is not set");
    return nullptr;
}

void EnemyController::DropEnemyGun() {
    if (isOnce) return;
    if (GameObject* mesh = Need(EnemyMesh, "EnemyMesh")) MeshFracture::Break(*mesh);
    log().Info("Enemy Exploded!");
    GameObject* weapon = Need(Weapon, "Weapon");
    if (weapon) {
        if (auto* box = weapon->GetComponent<BoxCollider>())
            box->SetEnabled(true);
        else
            log().ContentError(Where(*this), "Weapon " + weapon->path() + " has no BoxCollider");
    }
    if (GameObject* gun = Need(enemyWeapon, "enemyWeapon")) {
        if (auto* body = gun->GetComponent<Rigidbody>())
            body->SetIsKinematic(false);
        else
            log().ContentError(Where(*this), "enemyWeapon " + gun->path() + " has no Rigidbody");
        // Free of the body, it falls on its own and outlives it.
        gun->transform().SetParent(nullptr, true);
        DestroyEnemyWeapon();
    }
    // The gun has left its parent by now, so a walk down from Enemy no longer reaches it; a Weapon
    // that is the gun or hangs below it needs the pass of its own.
    if (GameObject* body = Need(Enemy, "Enemy")) ChangeLayers(*body, 0);
    if (weapon) ChangeLayers(*weapon, 0);
    // Set even when pieces were missing, so their errors are logged once per enemy.
    isOnce = true;
}

void EnemyController::DestroyEnemyWeapon() {
    // Silent on an unset gun, since DropEnemyGun has reported it by then.
    if (GameObject* gun = enemyWeapon.Get()) world().Destroy(gun, WeaponDestroyerTime);
}

void EnemyController::ChangeLayers(GameObject& go, int layer) {
    // Overwrites layers the children had of their own, and the old values are not kept.
    go.layer = layer;
    for (GameObject* child : go.children()) ChangeLayers(*child, layer);
}

void EnemyController::OnExplosion(float /*time*/, FractureState /*state*/) {}

}  // namespace ss
