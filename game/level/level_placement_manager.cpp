/*
 * Switches on one level and watches for its end. The number on the label comes from the
 * ClickedLevel preference, but the level itself is chosen by selectedLevelID from UserStatsHolder.
 * LevelHandler fills remainingEnemy, the kill hook lowers it, and once it and remainingBomb are
 * both 0 Update asks for the mission-complete screen after kCompleteDelay.
 */
#include "game/level/level_placement_manager.h"

#include <algorithm>
#include <string>

#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "game/level/level_links.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss {

void LevelPlacementManager::Reflect(TypeBuilder<LevelPlacementManager>& t) {
    t.Field("mainMenuData", &LevelPlacementManager::mainMenuData)
        .Field("remainingEnemy", &LevelPlacementManager::remainingEnemy)
        .Field("enemiesInLevel", &LevelPlacementManager::enemiesInLevel)
        .Field("bombInLevel", &LevelPlacementManager::bombInLevel)
        .Field("remainingBomb", &LevelPlacementManager::remainingBomb)
        .Field("missionCompleteScreenObject", &LevelPlacementManager::missionCompleteScreenObject)
        .Field("goons", &LevelPlacementManager::goons)
        .Field("goonBodyMaterials", &LevelPlacementManager::goonBodyMaterials)
        .Field("boss", &LevelPlacementManager::boss)
        .Field("bossBodyMaterials", &LevelPlacementManager::bossBodyMaterials)
        .Field("LevelCounter", &LevelPlacementManager::LevelCounter)
        .Field("EnemiesCounter", &LevelPlacementManager::EnemiesCounter)
        .Method("forlvlcounter", &LevelPlacementManager::forlvlcounter)
        .Method("ShowMissionCompleteScreen", &LevelPlacementManager::ShowMissionCompleteScreen)
        .Method("ResetAllNameOfLevel", &LevelPlacementManager::ResetAllNameOfLevel);
}

void LevelPlacementManager::Start() {
    int clicked = world().prefs().GetInt(keys::ClickedLevel);
    if (Text* label = LevelCounter.Get()) label->text = std::to_string(clicked);
    log().Info("Level Number >>>>> " + std::to_string(clicked));

    ResetAllNameOfLevel();
    mainMenuData = UserStatsHolder::Find(*this);

    // A level needs its child and its bomb count; anything else the menu should never offer.
    int levels = std::min(transform().childCount(), static_cast<int>(bombInLevel.size()));
    // Without a UserStatsHolder this is 0, which CheckedLevel reports and turns into level 1 if
    // there are levels.
    int chosen = mainMenuData ? mainMenuData->selectedLevelID : 0;
    activeLevel_ = level::CheckedLevel(*this, chosen, levels, "the level children and bombInLevel");
    // Going on with 0 would ask for child -1 and read before the start of bombInLevel.
    if (activeLevel_ == 0) return;
    // The level's handler sets the enemy counters in this same start phase.
    transform().GetChild(activeLevel_ - 1)->gameObject().SetActive(true);
    // Levels count from 1 and the list from 0: level 5 reads entry 4.
    remainingBomb = bombInLevel[static_cast<size_t>(activeLevel_ - 1)];
}

void LevelPlacementManager::Update() {
    // Asked again every frame while both are zero; the first call opens the screen, the later
    // ones find it open.
    if (remainingEnemy == 0 && remainingBomb == 0) Invoke("ShowMissionCompleteScreen", kCompleteDelay);
    if (Text* label = EnemiesCounter.Get()) label->text = std::to_string(remainingEnemy);
}

// Changes only the stored number. The label is written in Start, so the one on screen now keeps
// its old value.
void LevelPlacementManager::forlvlcounter() {
    ProfileStore& prefs = world().prefs();
    prefs.SetInt(keys::ClickedLevel, prefs.GetInt(keys::ClickedLevel) + 1);
}

void LevelPlacementManager::ShowMissionCompleteScreen() {
    GameObject* screen = missionCompleteScreenObject.Get();
    if (!screen) {
        // Called every frame once due; one report is enough.
        if (!reportedNoScreen_) log().ContentError(Where(*this), "missionCompleteScreenObject is not set");
        reportedNoScreen_ = true;
        return;
    }
    // One delayed call is queued per frame, so a screen closed by other code is opened again by
    // the next call due.
    if (!screen->activeSelf()) screen->SetActive(true);
}

// The number follows the child order, so moving a child changes both its name and the level number
// that selects it.
void LevelPlacementManager::ResetAllNameOfLevel() {
    for (int i = 0; i < transform().childCount(); ++i)
        transform().GetChild(i)->gameObject().name = "Level_" + std::to_string(i + 1);
}

}  // namespace ss
