/*
 * Waits for an object tagged as the player, activates the enemy group and then destroys its own
 * object.
 */
#include "game/level/level_enemy_spawning_detector.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/level/level_links.h"

namespace ss {

void LevelEnemySpawningDetector::Reflect(TypeBuilder<LevelEnemySpawningDetector>& t) {
    t.Field("enemies", &LevelEnemySpawningDetector::enemies);
}

void LevelEnemySpawningDetector::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    if (GameObject* group = enemies.Get(); group && !group->activeSelf()) group->SetActive(true);
    // Goes even when the group is unset or already active, so one entry uses up the trigger.
    world().Destroy(&gameObject());
}

}  // namespace ss
