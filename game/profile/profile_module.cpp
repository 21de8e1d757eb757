/*
 * Enters the profile, boot and ad component classes into the world's registry, each under a text
 * name.
 */
#include "game/profile/profile_module.h"

#include "engine/core/world.h"
#include "game/profile/consent_script.h"
#include "game/profile/gameplay_statistic.h"
#include "game/profile/start_next_scene.h"
#include "game/profile/update_my_coins.h"
#include "game/profile/user_stats_holder.h"
#include "game/services/ads_manager.h"

namespace ss {

void InstallProfileAndServices(World& world) {
    Registry& r = world.registry();
    // The names are plain strings, so renaming a class does not change the name it is registered
    // under.
    r.Register<GameplayStatistic>("GameplayStatistic");
    r.Register<UserStatsHolder>("UserStatsHolder");
    r.Register<UpdateMyCoins>("UpdateMyCoins");
    r.Register<ConsentScript>("ConsentScript");
    r.Register<StartNextScene>("StartNextScene");
    r.Register<AdsManager>("AdsManager");
}

}  // namespace ss
