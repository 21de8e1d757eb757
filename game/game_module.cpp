#include "game/game_module.h"

#include "game/armoury/armoury_module.h"
#include "game/armoury/armoury_rule.h"
#include "game/effects/effects_module.h"
#include "game/enemies/enemies_module.h"
#include "game/frontend/frontend_module.h"
#include "game/frontend/menu_rules.h"
#include "game/frontend/string_table_rule.h"
#include "game/hud/hud_feedback.h"
#include "game/hud/hud_rule.h"
#include "game/level/level_module.h"
#include "game/level/levels_rule.h"
#include "game/objectives/objectives_module.h"
#include "game/player/player_module.h"
#include "game/player/player_rule.h"
#include "game/profile/boot_chain_rule.h"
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

    // The content rules of `--validate`, each beside what it checks; the ones comparing scenes
    // (boot, menu-offer) report after the last scene, in this order.
    AddStringTableRule(world);
    AddBootChainRule(world);
    AddMenuRule(world);
    AddArmouryRule(world);
    AddPlayerRule(world);
    AddHudRule(world);
    AddLevelsRule(world);
    AddMenuOfferRule(world);
}

}  // namespace ss
