#pragma once
#include <string>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// The carry-over record: the menu's choices travel in it to the level scene and back. The first
// one ever created wins and lives until the game ends; a scene loaded again brings a copy that
// removes itself.
class UserStatsHolder : public Behaviour {
public:
    static inline InstanceRef<UserStatsHolder> Instance;
    static constexpr const char* kTag = "MainDataHolder";

    std::string selectedWeaponOneName;
    std::string selectedWeaponTwoName;
    int selectedEnvID = 0;
    int selectedLevelID = 0;
    bool isWeaponSelectionOnMM = false;

    void Awake() override;
    // The carry-over record; null with a content error against `who` when there is none.
    static UserStatsHolder* Find(const Component& who);

    static void Reflect(TypeBuilder<UserStatsHolder>& t);
};

}  // namespace ss
