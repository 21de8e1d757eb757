/*
 * Shows the bomb icons and the objective panel for the selected level and hands out single icons
 * on request. Start takes the level id from the player's record, gets its bomb count from
 * BombsOfLevel and switches on that many icons through Icon.
 */
#include "game/objectives/bomb_icon_holder_script.h"

#include <string>

#include "game/objectives/objective_links.h"
#include "game/profile/user_stats_holder.h"

namespace ss {

void BombIconHolderScript::Reflect(TypeBuilder<BombIconHolderScript>& t) {
    t.Field("bombIcons", &BombIconHolderScript::bombIcons)
        .Field("bombPlantationInLevel", &BombIconHolderScript::bombPlantationInLevel)
        .Field("mainMenuData", &BombIconHolderScript::mainMenuData)
        .Field("messagepannel", &BombIconHolderScript::messagepannel)
        .Field("SelectedLevel", &BombIconHolderScript::SelectedLevel);
}

void BombIconHolderScript::Start() {
    mainMenuData = UserStatsHolder::Find(*this);
    if (!mainMenuData) return;  // reported by FindRecord
    const int levelId = mainMenuData->selectedLevelID;
    SelectedLevel = levelId - 1;

    const int bombs = BombsOfLevel(levelId);
    // Only counts of 1 and 2 have a display; with any other value neither icons nor panel are
    // switched on.
    if (bombs != 1 && bombs != 2) return;
    for (int i = 0; i < bombs; ++i)
        if (GameObject* icon = Icon(i)) icon->SetActive(true);
    // Opens even when an icon was missing, since that case has only been logged.
    if (GameObject* panel = Required(*this, messagepannel, "messagepannel")) panel->SetActive(true);
}

// An index outside the list and an entry left unset both fall through to the same error, so
// callers need just a null check.
GameObject* BombIconHolderScript::Icon(int index) const {
    if (index >= 0 && index < static_cast<int>(bombIcons.size()))
        if (GameObject* icon = bombIcons[static_cast<size_t>(index)].Get()) return icon;
    log().ContentError(Where(*this), "bombIcons has no icon " + std::to_string(index));
    return nullptr;
}

// Level ids start at 1, so level 5 reads entry 4; an id of 0 is rejected by the lower bound.
int BombIconHolderScript::BombsOfLevel(int levelId) const {
    if (levelId >= 1 && levelId <= static_cast<int>(bombPlantationInLevel.size()))
        return bombPlantationInLevel[static_cast<size_t>(levelId - 1)];
    // The menu only offers levels the table covers; a level beyond it has no bombs to show.
    log().ContentError(Where(*this),
                       "selectedLevelID " + std::to_string(levelId) + " is outside bombPlantationInLevel (" +
                           std::to_string(bombPlantationInLevel.size()) + " levels); no bomb icons shown");
    return 0;
}

}  // namespace ss
