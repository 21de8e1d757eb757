/*
 * Makes the player's component types known to the world and then installs the player hooks. The
 * registrations tie a string to a C++ type through the world's Registry, grouped by the part of
 * play they serve. The hooks come last, and they are the one step here that reaches into the FPS
 * framework. InstallPlayer keeps no state of its own, so its effects live in the world it is
 * given.
 */
#include "game/player/player_module.h"

#include "engine/core/world.h"
#include "game/player/btn_auto_fire_hander.h"
#include "game/player/cross_hair_handler.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/gatling_reloading_effect.h"
#include "game/player/granade_controller.h"
#include "game/player/greanade_launcher_reload_effect.h"
#include "game/player/grenade_destroyer.h"
#include "game/player/grenade_destroyer_.h"
#include "game/player/grenade_sound_handler.h"
#include "game/player/headbobber.h"
#include "game/player/headbobber_input.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/level_manager_script.h"
#include "game/player/machine_gun_reloading_effect.h"
#include "game/player/main_canvas_controller.h"
#include "game/player/play_this_sound.h"
#include "game/player/player_hooks.h"
#include "game/player/shoot_script.h"
#include "game/player/sniper_script.h"
#include "game/player/soundplay.h"
#include "game/player/swtiching_weapons_script.h"
#include "game/player/to_get_active_weapon_status.h"
#include "game/player/tracer_script.h"
#include "game/player/voice_over_handler.h"

namespace ss {

void InstallPlayer(World& world) {
    // Each string repeats its class name letter for letter, odd spellings and the lower-case
    // soundplay included. Renaming a class therefore does not rename its registered string, and
    // the two have to be kept in step by hand.
    Registry& r = world.registry();
    // HUD and controls
    r.Register<LevelManagerScript>("LevelManagerScript");
    r.Register<BtnAutoFireHander>("BtnAutoFireHander");
    r.Register<MainCanvasController>("MainCanvasController");
    // Weapon slots and switching
    r.Register<SwtichingWeaponsScript>("SwtichingWeaponsScript");
    r.Register<InGameWeaponPickupScript>("InGameWeaponPickupScript");
    r.Register<ToGetActiveWeaponStatus>("ToGetActiveWeaponStatus");
    r.Register<CrossHairHandler>("CrossHairHandler");
    // Grenades
    r.Register<GranadeController>("GranadeController");
    r.Register<GrenadeSoundHandler>("GrenadeSoundHandler");
    // GrenadeDestroyer and GrenadeDestroyer_ are two separate types from two headers. Their names
    // differ only by the trailing underscore, so dropping it would register the wrong class or use
    // the same name twice.
    r.Register<GrenadeDestroyer>("GrenadeDestroyer");
    r.Register<GrenadeDestroyer_>("GrenadeDestroyer_");
    // Scope, reload and weapon effects
    r.Register<SniperScript>("SniperScript");
    r.Register<MachineGunReloadingEffect>("MachineGunReloadingEffect");
    r.Register<GatlingReloadingEffect>("GatlingReloadingEffect");
    r.Register<GreanadeLauncherReloadEffect>("GreanadeLauncherReloadEffect");
    r.Register<ShootScript>("ShootScript");
    r.Register<TracerScript>("TracerScript");
    r.Register<Headbobber>("Headbobber");
    r.Register<HeadbobberInput>("HeadbobberInput");
    // Gameplay audio
    r.Register<GamePlaySoundHandler>("GamePlaySoundHandler");
    r.Register<VoiceOverHandler>("VoiceOverHandler");
    r.Register<soundplay>("soundplay");
    r.Register<PlayThisSound>("PlayThisSound");
    InstallPlayerHooks(world);
}

}  // namespace ss
