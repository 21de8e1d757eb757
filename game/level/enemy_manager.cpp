/*
 * Hands out a random enemy from a list filled by the scene.
 */
#include "game/level/enemy_manager.h"

#include "engine/core/world.h"
#include "game/level/level_links.h"

namespace ss {

void EnemyManager::Reflect(TypeBuilder<EnemyManager>& t) {
    t.Field("Enemies", &EnemyManager::Enemies).Method("GetEnemy", &EnemyManager::GetEnemy);
}

GameObject* EnemyManager::GetEnemy() {
    if (Enemies.empty()) {
        log().ContentError(Where(*this), "Enemies is empty; there is no enemy to give");
        return nullptr;
    }
    // An entry that refers to nothing gives null here without an error, so null doesn't prove the
    // list was empty.
    return Enemies[static_cast<size_t>(random().Range(0, static_cast<int>(Enemies.size())))].Get();
}

}  // namespace ss
