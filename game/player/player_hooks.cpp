#include "game/player/player_hooks.h"

#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "framework/fps/crosshair.h"
#include "framework/fps/explosion.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/weapon_handler.h"
#include "framework/fps/weapon_scroller.h"
#include "game/hud/weapon_bar_icons.h"
#include "game/objectives/episode_one_manager_script.h"
#include "game/player/granade_controller.h"
#include "game/player/level_manager_script.h"
#include "game/player/player_links.h"
#include "game/player/to_get_active_weapon_status.h"
#include "game/profile/weapon_catalogue.h"
#include "game/rules/shot_hit.h"

namespace ss {

namespace {

Component* FindLevelManager(GameObject& tagged) {
    return tagged.GetComponent<LevelManagerScript>();
}

bool AutoFiring(Component& levelManager) {
    auto* manager = dynamic_cast<LevelManagerScript*>(&levelManager);
    return manager && manager->isAutoFiring;
}

std::string_view HeldWeaponName(Crosshair& crosshair) {
    if (ToGetActiveWeaponStatus* status = ToGetActiveWeaponStatus::instance.Get())
        return status->activeWeaponName;
    // Without the publisher the framework's own answer stands.
    auto* handler = crosshair.GetComponentInParent<WeaponHandler>();
    if (!handler) handler = crosshair.world().FindObjectOfType<WeaponHandler>();
    return handler ? std::string_view(handler->currentWeaponName()) : std::string_view();
}

void PlayExplosionSound(Explosion& explosion) {
    if (LevelManagerScript* manager = LevelManagerScript::instance.Get())
        manager->PlayExplosionSoundEffect();
    else
        explosion.log().ContentError(Where(explosion),
                                     "an explosion in a level without a LevelManagerScript");
}

// Just before the throw draws the weapon held before: the fire button comes back if it was
// showing when the throw began (tap-fire); in auto-fire it stays hidden.
void ReequipAfterGrenade(FpsInput& input, const std::string&) {
    GranadeController* grenades = GranadeController::instance.Get();
    if (!grenades || grenades->isAutoFire) return;
    if (GameObject* fire = Required(*grenades, grenades->btnFire, "btnFire")) fire->SetActive(true);
    input.log().Info("Switched");
}

// The label of the equipped weapon, for the names that have one.
const char* WeaponLabel(const std::string& name) {
    if (name == weapon_names::Knife) return "Knif";
    if (name == weapon_names::Pistol) return "cz-75";
    if (name == weapon_names::AssaultRifle) return "assault-Rifle";
    if (name == weapon_names::Shotgun) return "shot-gun";
    return nullptr;
}

void WeaponSwitched(WeaponScroller& scroller, const std::string& name) {
    EpisodeOneManagerScript* episode = EpisodeOneManagerScript::instance.Get();
    if (!episode) return;
    if (name == weapon_names::Knife)
        episode->DisbleCrossHair();
    else
        episode->EnableCrossHair();
    // The bar names and pictures the weapon in hand, whatever switched to it. A weapon without a
    // label of its own shows its in-level name, which the string tables read as the weapon's name.
    const char* label = WeaponLabel(name);
    LevelManagerScript* manager = LevelManagerScript::instance.Get();
    if (Text* text = manager ? Required(*manager, manager->equipName, "equipName") : nullptr)
        text->text = label ? label : name;
    if (auto* icons = scroller.GetComponent<WeaponBarIcons>()) icons->Show(name);
}

}  // namespace

void InstallPlayerHooks(World& world) {
    InstallShotHitRule(world);
    auto* fps = world.GetService<FpsHooks>();
    if (!fps) {
        world.log().Error(
            "InstallPlayer: the FPS module is not installed; the controls will not reach the player");
        return;
    }
    fps->findLevelManager = FindLevelManager;
    fps->autoFiring = AutoFiring;
    fps->heldWeaponName = HeldWeaponName;
    fps->explosion = PlayExplosionSound;
    fps->grenadeReequip = ReequipAfterGrenade;
    fps->weaponSwitched = WeaponSwitched;
}

}  // namespace ss
