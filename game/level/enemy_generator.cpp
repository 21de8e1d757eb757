/*
 * Creates one enemy at a spawn point from the level's shared templates, then gives it a name, a
 * body material, health and AI settings. SpawnEnemyPrefab does all of this in order, with
 * UniqueName settling the name against both the LevelHandler's record and the objects in the
 * world. Anything lacking before the copy is made ends the call with null, while anything lacking
 * afterwards is only logged and the enemy is still returned.
 */
#include "game/level/enemy_generator.h"

#include <string>
#include <vector>

#include "engine/render/skinned_mesh_renderer.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_health.h"
#include "game/level/level_handler.h"
#include "game/level/level_links.h"
#include "game/level/level_placement_manager.h"

namespace ss {

void EnemyGenerator::Reflect(TypeBuilder<EnemyGenerator>& t) {
    t.Field("enemyPower", &EnemyGenerator::enemyPower)
        .Field("spawnPoint", &EnemyGenerator::spawnPoint)
        .Field("AI_ID", &EnemyGenerator::AI_ID)
        .Field("behaviour_ID", &EnemyGenerator::behaviour_ID)
        .Field("isBoss", &EnemyGenerator::isBoss)
        .Field("LPM", &EnemyGenerator::LPM)
        .Field("EnemyInstantiated", &EnemyGenerator::EnemyInstantiated)
        .Field("nameCounter", &EnemyGenerator::nameCounter)
        .Method("SpawnEnemyPrefab", &EnemyGenerator::SpawnEnemyPrefab);
}

void EnemyGenerator::Awake() {
    // This replaces whatever LPM held from the scene data with the manager found in the world.
    LPM = world().FindObjectOfType<LevelPlacementManager>();
}

// Each spawn point counts its own enemies, so two of them both make "goon_trooper1": a suffix keeps
// every name the level hands out its own, and a path names one enemy.
std::string EnemyGenerator::UniqueName(const std::string& wanted, const GameObject& enemy) {
    LevelHandler* level = LevelHandler::instance.Get();
    auto taken = [&](const std::string& name) {
        // The level's record refuses a name once it has been handed out, even if no object bears
        // it any more. Without a level, only objects now in the world are compared.
        if (level && level->spawnedNames().count(name)) return true;
        // The new enemy is the last root object of its scene; any other of that name comes first.
        GameObject* other = world().Find("/" + name);
        // The new enemy already exists while its name is being chosen, so finding itself doesn't
        // count as a clash.
        return other && other != &enemy;
    };
    std::string name = wanted;
    // Suffixes start at 2: if "goon_trooper1" is taken, the next tries are "goon_trooper1_2" and
    // then "goon_trooper1_3".
    for (int k = 2; taken(name); ++k) name = wanted + "_" + std::to_string(k);
    // Recording the name here is what keeps other spawn points from choosing it later.
    if (level) level->spawnedNames().insert(name);
    return name;
}

GameObject* EnemyGenerator::SpawnEnemyPrefab() {
    LevelPlacementManager* lpm = LPM.Get();
    GameObject* point = spawnPoint.Get();
    if (!lpm || !point) {
        log().ContentError(Where(*this), !lpm ? "no LevelPlacementManager to take enemy templates from"
                                              : "spawnPoint is not set");
        return nullptr;
    }

    GameObject* original = nullptr;
    const std::vector<Material>* materials = nullptr;
    // A boss is always the first entry of its list, while a goon is drawn at random. The matching
    // material list is chosen here too, so that the later steps need not ask again.
    if (isBoss) {
        log().Info("spawner1");
        if (!lpm->boss.empty()) original = lpm->boss.front().Get();
        materials = &lpm->bossBodyMaterials;
    } else {
        log().Info("spawner2");
        if (!lpm->goons.empty())
            original =
                lpm->goons[static_cast<size_t>(random().Range(0, static_cast<int>(lpm->goons.size())))].Get();
        materials = &lpm->goonBodyMaterials;
    }
    // This catches both an empty list and a chosen entry that refers to nothing.
    if (!original) {
        log().ContentError(Where(*this), std::string("LevelPlacementManager has no ") +
                                             (isBoss ? "boss" : "goons") + " template to spawn");
        return nullptr;
    }

    // Only the point's position is used; its rotation has no effect on the enemy.
    GameObject* enemy = world().Instantiate(*original, point->transform().position(), Quaternion::identity());
    // The counter goes up before it is used, so from 0 the first enemy gets the number 1. It
    // belongs to this spawn point, which is why UniqueName is needed.
    ++nameCounter;
    enemy->name = UniqueName(enemy->name + std::to_string(nameCounter), *enemy);
    EnemyInstantiated = enemy;

    // The body mesh sits at child 0 / child 1 of every soldier and boss model.
    Transform* model = enemy->transform().GetChild(0);
    // GetChild(1) is the second child, as indexes start at 0. A missing level in the model ends as
    // a null body and a logged error.
    Transform* mesh = model ? model->GetChild(1) : nullptr;
    auto* body = mesh ? mesh->gameObject().GetComponent<SkinnedMeshRenderer>() : nullptr;
    if (!body)
        log().ContentError(Where(*this), enemy->path() + " has no SkinnedMeshRenderer at child 0 / child 1");
    else if (materials->empty())
        log().ContentError(Where(*this), std::string("LevelPlacementManager has no ") +
                                             (isBoss ? "bossBodyMaterials" : "goonBodyMaterials"));
    else
        body->materials = {
            (*materials)[static_cast<size_t>(random().Range(0, static_cast<int>(materials->size())))]};

    // Health and AI settings are written over the values copied from the template, so the spawn
    // point's own numbers win.
    if (auto* health = enemy->GetComponent<AiHealth>())
        health->health = static_cast<float>(enemyPower);
    else
        log().ContentError(Where(*this), enemy->path() + " has no AiHealth");
    if (auto* brain = enemy->GetComponent<AiBehaviour>()) {
        brain->aiType = AI_ID == 1 ? AiType::Tactical : AiType::Berserker;
        brain->idleBehaviour = behaviour_ID == 1   ? AiIdleBehaviour::Search
                               : behaviour_ID == 3 ? AiIdleBehaviour::Wander
                                                   : AiIdleBehaviour::Patrol;
    } else {
        log().ContentError(Where(*this), enemy->path() + " has no AiBehaviour");
    }
    // A non-null result means that the enemy exists, not that every part of its setup succeeded.
    return enemy;
}

}  // namespace ss
