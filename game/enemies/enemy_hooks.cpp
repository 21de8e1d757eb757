#include "game/enemies/enemy_hooks.h"

#include <memory>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hooks.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/floating_text_controller.h"
#include "game/enemies/robotic_boss_wrapper.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/player/voice_over_handler.h"

namespace ss {

namespace {

constexpr float kHeadshotDamage = 100;
// The numbers shown are for show: they are not the damage dealt.
constexpr int kBodyNumberMin = 30;
constexpr int kBodyNumberMax = 249;
constexpr int kHeadNumberMin = 500;
constexpr int kHeadNumberMax = 999;
constexpr float kBloodOverlaySeconds = 1;

// A missing scene piece is reported once per world: these hooks run at every hit and shot.
class Reports {
public:
    void Missing(const Component& where, const std::string& what) {
        if (seen_.insert(what).second) where.log().ContentError(enemies::Where(where), what);
    }

private:
    std::set<std::string> seen_;
};

// ---- the player module's pieces the sequence calls

LevelManagerScript* LevelManager(const Component& who, Reports& reports, const char* what) {
    if (LevelManagerScript* manager = LevelManagerScript::instance.Get()) return manager;
    reports.Missing(who, std::string("the level has no LevelManagerScript for ") + what);
    return nullptr;
}

void Headshot(const Component& who, Reports& reports) {
    if (LevelManagerScript* manager = LevelManager(who, reports, "the headshot")) manager->Headshot();
}

void ShowFloatingNumber(int min, int max, Vector3 point, const Component& who, Reports& reports) {
    std::string number = std::to_string(who.random().Range(min, max + 1));
    if (FloatingTextController* texts = FloatingTextController::instance.Get())
        texts->CreateFloatingText(number, point);
    else
        reports.Missing(who, "the level has no FloatingTextController for the hit numbers");
}

// ---- 1. a hit of the player's shot, before its damage message goes to the hit collider

void OnShotHit(ShotHit& hit, Reports& reports) {
    World& world = hit.weapon.world();
    const std::string tag = hit.object().tag;
    if (tag == enemies::tags::Head) {
        Headshot(hit.weapon, reports);
        hit.collider.SetEnabled(false);  // a head is hit once
        hit.damage = kHeadshotDamage;
    }
    world.log().Info("TAG : " + tag);
    if (tag == enemies::tags::HitBox) {
        world.log().Info("BloodEffect");
        ShowFloatingNumber(kBodyNumberMin, kBodyNumberMax, hit.point, hit.weapon, reports);
        if (GameObject* blood = hit.weapon.bloodEffect.Get())
            world.Instantiate(*blood, hit.point, Quaternion::identity());
        else
            reports.Missing(hit.weapon, "bloodEffect of " + hit.weapon.gameObject().name + " is not set");
    } else if (tag == enemies::tags::Head) {
        Headshot(hit.weapon, reports);
        hit.collider.SetEnabled(false);
        ShowFloatingNumber(kHeadNumberMin, kHeadNumberMax, hit.point, hit.weapon, reports);
        hit.damage = kHeadshotDamage;
    }
}

// ---- 2. the death check, at zero health inside every damage call

void DeathCheck(AiHealth& receiver, Reports& reports) {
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
    if (GameObject* sounds = world.FindWithTag(enemies::tags::GP_SoundManager)) {
        if (auto* handler = sounds->GetComponent<GamePlaySoundHandler>())
            handler->TriggerDeathSoundEffect();
        else
            reports.Missing(receiver, std::string("the object tagged \"") + enemies::tags::GP_SoundManager +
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

// ---- 3. the weapon pick-up, after the death check of every damage that leaves health at zero

void PlaceWeaponPickUp(AiHealth& receiver, Reports& reports) {
    // The level manager leaves a pick-up that has not been taken where it lies.
    if (auto* manager = receiver.world().FindObjectOfType<LevelManagerScript>())
        manager->EnablingWeaponPickUp(&receiver.gameObject());
    else
        reports.Missing(receiver, "the level has no LevelManagerScript for the weapon pick-up");
}

// ---- 4. each shot of an agent's gun that has a shot sound

void EnemyGunShot(AiGun& gun, Reports& reports) {
    if (LevelManagerScript* manager = LevelManager(gun, reports, "the enemy gunshot"))
        manager->TriggerFireSound();
}

// ---- 5. each damage the player takes, after the health went down

void ShowBloodOverlay(PlayerDamageHandler& player, Reports& reports) {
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
    auto reports = std::make_shared<Reports>();
    if (auto* fps = world.GetService<FpsHooks>()) {
        // Other modules have rules at the same points: theirs run first, whatever the install order.
        fps->shotHit = [reports, previous = std::move(fps->shotHit)](ShotHit& hit) {
            if (previous) previous(hit);
            OnShotHit(hit, *reports);
        };
        fps->playerDamaged = [reports, previous = std::move(fps->playerDamaged)](PlayerDamageHandler& p,
                                                                                 float damage) {
            if (previous) previous(p, damage);
            ShowBloodOverlay(p, *reports);
        };
    } else {
        world.log().Error("InstallEnemies: the FPS module is not installed; hits will show nothing");
    }
    if (AiHooks* ai = AiHooks::Of(world)) {
        ai->deathCheck = [reports](AiHealth& h) { DeathCheck(h, *reports); };
        ai->lethalDamage = [reports](AiHealth& h) { PlaceWeaponPickUp(h, *reports); };
        ai->gunShot = [reports](AiGun& g) { EnemyGunShot(g, *reports); };
    } else {
        world.log().Error(
            "InstallEnemies: the AI module is not installed; enemy deaths will run the package's own");
    }
}

}  // namespace ss
