#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class UserStatsHolder;

// On the object tagged "BombHolder": at the start of a level with bombs, shows one or two bomb
// icons and the panel that announces the objective.
class BombIconHolderScript : public Behaviour {
public:
    std::vector<Ref<GameObject>> bombIcons;  // 0: the first bomb, 1: the second
    std::vector<int> bombPlantationInLevel;  // bombs of each level, by level id - 1
    Ref<UserStatsHolder> mainMenuData;
    Ref<GameObject> messagepannel;
    int SelectedLevel = 0;  // the selected level id - 1

    void Start() override;

    // The icon of the first (0) or second (1) bomb; null, with a content error, when it is missing.
    GameObject* Icon(int index) const;

    static void Reflect(TypeBuilder<BombIconHolderScript>& t);

private:
    // The chosen level's bomb count; 0 (with a content error) outside the table.
    int BombsOfLevel(int levelId) const;
};

}  // namespace ss
