/*
 * Makes the level components known to the world's registry by name, then connects the level's
 * rules to the AI and FPS frameworks.
 */
#include "game/level/level_module.h"

#include "engine/core/world.h"
#include "game/level/enemy_generator.h"
#include "game/level/enemy_manager.h"
#include "game/level/game_play_stats_manager.h"
#include "game/level/health_bar_updater.h"
#include "game/level/heath_bar_controler.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "game/level/level_handler.h"
#include "game/level/level_hooks.h"
#include "game/level/level_placement_manager.h"
#include "game/level/mission_complete_handler.h"
#include "game/level/player_manager.h"
#include "game/level/spawn_points_manager.h"

namespace ss {

void InstallLevel(World& world) {
    Registry& r = world.registry();
    // Each string matches its class name letter for letter, the spelling of HeathBarControler
    // included.
    r.Register<LevelPlacementManager>("LevelPlacementManager");
    r.Register<LevelHandler>("LevelHandler");
    r.Register<EnemyGenerator>("EnemyGenerator");
    r.Register<LevelEnemySpawningDetector>("LevelEnemySpawningDetector");
    r.Register<EnemyManager>("EnemyManager");
    r.Register<SpawnPointsManager>("SpawnPointsManager");
    r.Register<PlayerManager>("PlayerManager");
    r.Register<HealthBarUpdater>("HealthBarUpdater");
    r.Register<HeathBarControler>("HeathBarControler");
    r.Register<MissionCompleteHandler>("MissionCompleteHandler");
    r.Register<GamePlayStatsManager>("GamePlayStatsManager");
    // Looks up the AI and FPS hook services at this moment. If one is missing it logs an error and
    // leaves that hook out, while the registrations above stay in place.
    InstallLevelHooks(world);
}

}  // namespace ss
