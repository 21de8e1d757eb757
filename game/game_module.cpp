#include "game/game_module.h"

#include "game/armoury/armoury_module.h"
#include "game/effects/effects_module.h"
#include "game/enemies/enemies_module.h"
#include "game/frontend/frontend_module.h"
#include "game/hud/hud_feedback.h"
#include "game/level/level_module.h"
#include "game/objectives/objectives_module.h"
#include "game/player/player_module.h"
#include "game/profile/profile_module.h"

namespace ss {

void InstallGame(World& world) {
    InstallProfileAndServices(world);
    InstallLevel(world);
    InstallPlayer(world);
    InstallEnemies(world);
    InstallObjectives(world);
    InstallEffects(world);
    InstallFrontend(world);
    InstallArmoury(world);
    InstallHudFeedback(world);  // after the rules it follows at the same hook points
}

}  // namespace ss
