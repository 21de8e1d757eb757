#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class EnemyGenerator;

// One per level, on the level's child of LevelPlacementManager. Sets the level's enemy quota,
// places the player, switches the level's extras, and keeps the spawned enemies that are alive:
// at most maxCurrentEnemies at a time, each death bringing in the next while the quota lasts.
class LevelHandler : public Behaviour {
public:
    // The handler of the level now playing: only the chosen level is ever switched on.
    static inline InstanceRef<LevelHandler> instance;
    static constexpr const char* kSpawnGroupName = "EnemiesPos";

    Ref<GameObject> Player;
    Ref<GameObject> playerPos;
    Vector2 playerEulerAngle;
    Ref<GameObject> keysUIHolder;
    bool isDoorOpen = false;
    Ref<GameObject> door;
    bool isHeliShown = false;
    Ref<GameObject> helicopter;
    int bombCounter = 0;
    int totalNumberOfEnemiesForThisLevel = 0;
    int maxCurrentEnemies = 0;
    int CurrentEnemiesCounter = 0;  // of the quota, not yet spawned
    std::vector<Ref<Transform>> spawnpointsForThisLevel;
    std::vector<Ref<GameObject>> SpawnEnemies;  // spawned and still alive

    void Awake() override;
    void Start() override;

    void CheckForTotalEnemies();
    void FindSpawnerParent();
    void AddSpawnPointsToList(GameObject* group);
    // The first wave.
    void AddEnemyToList();
    // A spawn point's generator, uniformly from spawnpointsForThisLevel; null when there is none.
    EnemyGenerator* GetRandomSpawn();
    // One replacement, while there is room and quota.
    void AddEnemyToLists();
    // After a dead enemy has left SpawnEnemies.
    void RemoveEnemyFromList();

    // The agent's object leaves SpawnEnemies (the agents' removal rule).
    void ForgetEnemy(const GameObject& enemy);
    // Every name the level's spawn points have given an enemy, the dead ones' included.
    std::set<std::string>& spawnedNames() { return spawnedNames_; }

    static void Reflect(TypeBuilder<LevelHandler>& t);

private:
    // Spawns one enemy of the quota; false when the content gave nothing to spawn.
    bool SpawnOne();
    void PlacePlayer();
    bool reportedNoSpawnPoint_ = false;
    std::set<std::string> spawnedNames_;
};

}  // namespace ss
