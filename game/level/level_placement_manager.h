#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace ss {

class Text;
class UserStatsHolder;

// The parent of an environment's levels (one child per level, in order, all inactive in the
// scene). Switches on the chosen level, keeps its two mission counters and opens the
// mission-complete screen once both are down to zero. Tagged "LevelPlacementManager".
class LevelPlacementManager : public Behaviour {
public:
    static constexpr float kCompleteDelay = 7;

    Ref<UserStatsHolder> mainMenuData;
    int remainingEnemy = 0;
    int enemiesInLevel = 0;  // the level's enemy total as set at start; read by no one
    std::vector<int> bombInLevel;
    int remainingBomb = 0;
    Ref<GameObject> missionCompleteScreenObject;
    std::vector<Ref<GameObject>> goons;
    std::vector<Material> goonBodyMaterials;
    std::vector<Ref<GameObject>> boss;
    std::vector<Material> bossBodyMaterials;
    Ref<Text> LevelCounter;
    Ref<Text> EnemiesCounter;

    void Start() override;
    void Update() override;

    // The next-level button: the label of the next scene shows one more.
    void forlvlcounter();
    void ShowMissionCompleteScreen();
    // Child i is named "Level_" + (i + 1).
    void ResetAllNameOfLevel();

    // The level that Start switched on (1 based); 0 when none could be.
    int activeLevel() const { return activeLevel_; }

    static void Reflect(TypeBuilder<LevelPlacementManager>& t);

private:
    int activeLevel_ = 0;
    bool reportedNoScreen_ = false;
};

}  // namespace ss
