#pragma once
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class LevelPlacementManager;

// A spawn point: creates one enemy from LevelPlacementManager's templates and sets it up.
class EnemyGenerator : public Behaviour {
public:
    int enemyPower = 10;  // the enemy's health
    Ref<GameObject> spawnPoint;
    int AI_ID = 1;         // 1 tactical, anything else berserker
    int behaviour_ID = 1;  // idle: 1 search, 3 wander, anything else patrol
    bool isBoss = false;
    Ref<LevelPlacementManager> LPM;
    Ref<GameObject> EnemyInstantiated;  // the enemy created last
    int nameCounter = 0;

    void Awake() override;
    // The new enemy, or null (with a content error) when the content gives nothing to create.
    GameObject* SpawnEnemyPrefab();

    static void Reflect(TypeBuilder<EnemyGenerator>& t);

private:
    std::string UniqueName(const std::string& wanted, const GameObject& enemy);
};

}  // namespace ss
