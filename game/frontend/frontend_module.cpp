/*
 * Connects the menu's classes to a world: each component type is registered under a string name,
 * and the language service is added to run beside them. The registry and the service both belong
 * to the world passed in, so the installation is done for each world that needs the menu.
 */
#include "game/frontend/frontend_module.h"

#include "engine/core/world.h"
#include "game/frontend/btn_campaign_animation_controller.h"
#include "game/frontend/disable_obj_on_disable_mm.h"
#include "game/frontend/gait_switch.h"
#include "game/frontend/languages.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/mm_enemy_handler_script.h"
#include "game/frontend/mm_player_animation_triggerer.h"
#include "game/frontend/mm_screen_anim_sound_handler.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/frontend/mm_tutorial_handler_script.h"
#include "game/frontend/mm_weapon_sound_handler_script.h"
#include "game/frontend/player_movement_in_mm_script.h"

namespace ss {

void InstallFrontend(World& world) {
    Registry& r = world.registry();
    r.Register<MainMenuManager>("MainMenuManager");
    r.Register<LevelSelectionScript>("LevelSelectionScript");
    r.Register<BtnCampaignAnimationController>("BtnCampaignAnimationController");
    r.Register<MMSoundHandler>("MMSoundHandler");
    r.Register<MMScreenAnimSoundHandler>("MMScreenAnimSoundHandler");
    // The unusual capitals are part of the registered name, so a lookup by name has to spell it
    // the same way.
    r.Register<PlayerMOvementInMMScript>("PlayerMOvementInMMScript");
    r.Register<MMPlayerAnimationTriggerer>("MMPlayerAnimationTriggerer");
    r.Register<GaitSwitch>("GaitSwitch");
    r.Register<MMEnemyHandlerScript>("MMEnemyHandlerScript");
    r.Register<MMWeaponSoundHandlerScript>("MMWeaponSoundHandlerScript");
    r.Register<DisableObjOnDisableMM>("DisableObjOnDisableMM");
    r.Register<MMTutorialHandlerScript>("MMTutorialHandlerScript");
    // Unlike the types above, this is a single object handed over to the world, which takes
    // ownership of it.
    world.AddService(std::make_unique<LanguageService>());
}

}  // namespace ss
