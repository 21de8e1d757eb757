/*
 * Prepares the level being played and feeds its enemies in up to a limit. Start works out the
 * quota, places the player, sets the extras and spawns the first wave. After that the removal hook
 * drives it: ForgetEnemy takes the dead enemy out of SpawnEnemies and RemoveEnemyFromList may
 * bring in the next. CurrentEnemiesCounter counts enemies still to spawn, while remainingEnemy in
 * LevelPlacementManager counts those still to be killed, so the two fall at different moments.
 */
#include "game/level/level_handler.h"

#include <algorithm>
#include <string>

#include "engine/store/profile_store.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_links.h"
#include "game/level/level_placement_manager.h"
#include "game/level/player_view.h"
#include "game/profile/profile_keys.h"

namespace ss {

void LevelHandler::Reflect(TypeBuilder<LevelHandler>& t) {
    t.Field("Player", &LevelHandler::Player)
        .Field("playerPos", &LevelHandler::playerPos)
        .Field("playerEulerAngle", &LevelHandler::playerEulerAngle)
        .Field("keysUIHolder", &LevelHandler::keysUIHolder)
        .Field("isDoorOpen", &LevelHandler::isDoorOpen)
        .Field("door", &LevelHandler::door)
        .Field("isHeliShown", &LevelHandler::isHeliShown)
        .Field("helicopter", &LevelHandler::helicopter)
        .Field("bombCounter", &LevelHandler::bombCounter)
        .Field("totalNumberOfEnemiesForThisLevel", &LevelHandler::totalNumberOfEnemiesForThisLevel)
        .Field("maxCurrentEnemies", &LevelHandler::maxCurrentEnemies)
        .Field("CurrentEnemiesCounter", &LevelHandler::CurrentEnemiesCounter)
        .Field("spawnpointsForThisLevel", &LevelHandler::spawnpointsForThisLevel)
        .Field("SpawnEnemies", &LevelHandler::SpawnEnemies)
        .Method("CheckForTotalEnemies", &LevelHandler::CheckForTotalEnemies)
        .Method("FindSpawnerParent", &LevelHandler::FindSpawnerParent)
        .Method("AddSpawnPointsToList", &LevelHandler::AddSpawnPointsToList)
        .Method("AddEnemyToList", &LevelHandler::AddEnemyToList)
        .Method("AddEnemyToLists", &LevelHandler::AddEnemyToLists)
        .Method("RemoveEnemyFromList", &LevelHandler::RemoveEnemyFromList);
    // The chosen generator's object, for the driver.
    t.Method("GetRandomSpawn", &LevelHandler::GetRandomSpawnObject);
}

void LevelHandler::Awake() {
    // The removal hook reaches the list of living enemies through this reference and does nothing
    // while it is empty.
    instance = this;
}

void LevelHandler::Start() {
    // Must come before FindSpawnerParent, whose first wave is bounded by the limit and quota set
    // here.
    CheckForTotalEnemies();
    PlacePlayer();
    if (GameObject* keys = keysUIHolder.Get()) keys->SetActive(true);
    // The helicopter is set either way, but the door is only ever switched off: with isDoorOpen
    // false it stays as the scene has it.
    if (GameObject* heli = helicopter.Get()) heli->SetActive(isHeliShown);
    if (GameObject* d = door.Get(); d && isDoorOpen) d->SetActive(false);
    FindSpawnerParent();
}

void LevelHandler::CheckForTotalEnemies() {
    int c = world().prefs().GetInt(keys::ClickedLevel);
    maxCurrentEnemies = c >= 6 ? 3 : 2;
    // The upper bound is exclusive (GetRandomSpawn uses the same call for an index), so r is 0 or
    // 1.
    int r = random().Range(0, 2);
    // The sum is cut, not rounded: level 7 with r = 1 gives 2.8 + 4 + 1 = 7.8, so 7 enemies.
    totalNumberOfEnemiesForThisLevel = static_cast<int>(c / 2.5 + 4 + r);
    CurrentEnemiesCounter = totalNumberOfEnemiesForThisLevel;
    if (auto* lpm = world().FindObjectOfType<LevelPlacementManager>()) {
        lpm->remainingEnemy = totalNumberOfEnemiesForThisLevel;
        lpm->enemiesInLevel = totalNumberOfEnemiesForThisLevel;
    } else {
        log().ContentError(Where(*this), "no LevelPlacementManager to keep the level's enemy count");
    }
}

void LevelHandler::PlacePlayer() {
    GameObject* player = Player.Get();
    GameObject* start = playerPos.Get();
    if (!player || !start) {
        log().ContentError(Where(*this), "Player and playerPos must be set to place the player");
        return;
    }
    player->transform().SetPosition(start->transform().position());
    SetPlayerViewAngles(*this, *player, playerEulerAngle);
}

// Looks only at direct children with the group name; spawn points nested deeper are not found.
void LevelHandler::FindSpawnerParent() {
    for (GameObject* child : gameObject().children()) {
        if (child->name != kSpawnGroupName) continue;
        AddSpawnPointsToList(child);
        log().Info("Found Parent Name : " + child->name);
        // The first group fills the first wave; later groups only add points for replacements.
        AddEnemyToList();
    }
    // Shares its flag with SpawnOne, so a level without spawn points is reported once and not
    // again at each attempt.
    if (spawnpointsForThisLevel.empty() && !reportedNoSpawnPoint_) {
        reportedNoSpawnPoint_ = true;
        log().ContentError(Where(*this), std::string("the level has no spawn point (children of a \"") +
                                             kSpawnGroupName + "\" child); no enemy can be spawned");
    }
}

void LevelHandler::AddSpawnPointsToList(GameObject* group) {
    if (!group) return;
    // Children are taken unchecked; one without an EnemyGenerator is reported when GetRandomSpawn
    // picks it.
    for (GameObject* point : group->children()) spawnpointsForThisLevel.emplace_back(&point->transform());
}

void LevelHandler::AddEnemyToList() {
    // A full list ends the call here, which keeps a second spawn group from adding another wave.
    if (static_cast<int>(SpawnEnemies.size()) >= maxCurrentEnemies) return;
    for (int i = 0; i < maxCurrentEnemies; ++i)
        if (CurrentEnemiesCounter > 0) SpawnOne();
}

// Null means either no spawn points or a picked point without a generator; it does not try another
// point.
EnemyGenerator* LevelHandler::GetRandomSpawn() {
    if (spawnpointsForThisLevel.empty()) return nullptr;
    int i = random().Range(0, static_cast<int>(spawnpointsForThisLevel.size()));
    Transform* point = spawnpointsForThisLevel[static_cast<size_t>(i)].Get();
    EnemyGenerator* generator = point ? point->gameObject().GetComponent<EnemyGenerator>() : nullptr;
    if (!generator)
        log().ContentError(Where(*this),
                           "spawn point " + std::to_string(i) +
                               (point ? " (" + point->gameObject().path() + ")" : std::string()) +
                               " has no EnemyGenerator");
    return generator;
}

void LevelHandler::AddEnemyToLists() {
    // Both limits matter: room among the living and quota left. With a limit of 3 and 2 alive, one
    // more comes in unless the quota is used up.
    if (static_cast<int>(SpawnEnemies.size()) < maxCurrentEnemies && CurrentEnemiesCounter > 0) SpawnOne();
}

// Call it after ForgetEnemy: while the dead enemy is still listed, the list looks full and no
// replacement is spawned.
void LevelHandler::RemoveEnemyFromList() {
    auto* lpm = world().FindObjectOfType<LevelPlacementManager>();
    if (!SpawnEnemies.empty() && lpm && lpm->remainingEnemy > 0) AddEnemyToLists();
}

void LevelHandler::ForgetEnemy(const GameObject& enemy) {
    // Compares by object address, so an enemy that is not in the list changes nothing.
    std::erase_if(SpawnEnemies, [&](const Ref<GameObject>& e) { return e.Get() == &enemy; });
}

bool LevelHandler::SpawnOne() {
    if (spawnpointsForThisLevel.empty()) {
        if (!reportedNoSpawnPoint_)
            log().ContentError(Where(*this), "the level has no spawn point; no enemy can be spawned");
        reportedNoSpawnPoint_ = true;
        return false;
    }
    EnemyGenerator* generator = GetRandomSpawn();
    GameObject* enemy = generator ? generator->SpawnEnemyPrefab() : nullptr;
    if (!enemy) return false;
    SpawnEnemies.emplace_back(enemy);
    // Lowered only once an enemy exists; a failed spawn costs nothing of the quota.
    --CurrentEnemiesCounter;
    return true;
}

// Makes a new random pick at each call and spawns nothing.
GameObject* LevelHandler::GetRandomSpawnObject() {
    EnemyGenerator* g = GetRandomSpawn();
    return g ? &g->gameObject() : nullptr;
}

}  // namespace ss
