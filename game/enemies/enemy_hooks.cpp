#include "game/enemies/enemy_hooks.h"

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hooks.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "game/common/reports.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/robotic_boss_wrapper.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/player/voice_over_handler.h"

namespace ss {

namespace {

constexpr float kBloodOverlaySeconds = 1;

// ---- the player module's pieces the sequence calls

LevelManagerScript* LevelManager(const Component& who, OnceReports& reports, const char* what) {
    if (LevelManagerScript* manager = LevelManagerScript::instance.Get()) return manager;
    reports.Missing(who, std::string("the level has no LevelManagerScript for ") + what);
    return nullptr;
}

// ---- 1. the death check, at zero health inside every damage call

void DeathCheck(AiHealth& receiver, OnceReports& reports) {
    World& world = receiver.world();
    if (VoiceOverHandler* voice = VoiceOverHandler::instance.Get())
        voice->PlayRandomVoiceOver();
    else
        reports.Missing(receiver, "the level has no VoiceOverHandler for the kill's voice-over");
    receiver.HandleKill();
    if (auto* controller = receiver.GetComponent<EnemyController>(); controller && !receiver.isOnce) {
        receiver.isOnce = true;
        controller->DropEnemyGun();
    }
    // A level without a sound manager has no death cry; the rest of the death goes on.
    if (GameObject* sounds = world.FindWithTag(tags::GP_SoundManager)) {
        if (auto* handler = sounds->GetComponent<GamePlaySoundHandler>())
            handler->TriggerDeathSoundEffect();
        else
            reports.Missing(receiver, std::string("the object tagged \"") + tags::GP_SoundManager +
                                          "\" has no GamePlaySoundHandler");
    }
    // The kill step acts once, while the behaviour is still enabled: that is what counts a death
    // once however many damage calls reach the agent in its last frame. It lowers the mission
    // counter before the receiver goes off, so the removal below sees the new count.
    if (AiBehaviour* behaviour = receiver.behaviour()) {
        // The kill step takes the agent's object away at the end of this frame; a body that plays
        // its own death (the robot's fall and dissolve) leaves it first.
        if (behaviour->enabled())
            for (RoboticBossWrapper* body :
                 behaviour->gameObject().GetComponentsInChildren<RoboticBossWrapper>(true))
                body->OutliveAgent(behaviour->gameObject());
        behaviour->KillStep();
    }
    receiver.SetEnabled(false);
}

// ---- 2. the weapon pick-up, after the death check of every damage that leaves health at zero

void PlaceWeaponPickUp(AiHealth& receiver, OnceReports& reports) {
    // The level manager leaves a pick-up that has not been taken where it lies.
    if (auto* manager = receiver.world().FindObjectOfType<LevelManagerScript>())
        manager->EnablingWeaponPickUp(&receiver.gameObject());
    else
        reports.Missing(receiver, "the level has no LevelManagerScript for the weapon pick-up");
}

// ---- 3. each shot of an agent's gun that has a shot sound

void EnemyGunShot(AiGun& gun, OnceReports& reports) {
    if (LevelManagerScript* manager = LevelManager(gun, reports, "the enemy gunshot"))
        manager->TriggerFireSound();
}

// ---- 4. each damage the player takes, after the health went down

void ShowBloodOverlay(PlayerDamageHandler& player, OnceReports& reports) {
    if (GameObject* blood = player.BloodScreen.Get())
        blood->SetActive(true);
    else
        reports.Missing(player, "BloodScreen is not set");
    player.log().Info("Im At " + player.gameObject().name);
    // Every hit schedules its own switch-off: the first one due ends the overlay.
    player.Invoke("TurnOFFBlood", kBloodOverlaySeconds);
}

}  // namespace

void InstallEnemyHooks(World& world) {
    auto reports = std::make_shared<OnceReports>();
    if (auto* fps = world.GetService<FpsHooks>()) {
        fps->playerDamaged = [reports](PlayerDamageHandler& p, float) { ShowBloodOverlay(p, *reports); };
    } else {
        world.log().Error("InstallEnemies: the FPS module is not installed; the player will see no blood");
    }
    if (AiHooks* ai = world.GetService<AiHooks>()) {
        ai->deathCheck = [reports](AiHealth& h) { DeathCheck(h, *reports); };
        ai->lethalDamage = [reports](AiHealth& h) { PlaceWeaponPickUp(h, *reports); };
        ai->gunShot = [reports](AiGun& g) { EnemyGunShot(g, *reports); };
    } else {
        world.log().Error(
            "InstallEnemies: the AI module is not installed; enemy deaths will run the package's own");
    }
}

}  // namespace ss
