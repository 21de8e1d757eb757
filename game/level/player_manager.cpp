/*
 * Watches the player's health every frame, mirrors it on the HUD bar and turns death into a failed
 * mission once. Awake finds the components, Update detects the death, reports it and schedules the
 * failed screen, and ShowMissionFailedScreen runs after the delay to mute the level and open that
 * screen. The isMissionFaiiled flag links the two stages: once it is set, Update schedules and
 * reports nothing more.
 */
#include "game/level/player_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "framework/fps/inventory.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/player_event_handler.h"
#include "game/level/level_links.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/profile/user_stats_holder.h"
#include "game/services/progression_events.h"

namespace ss {

// Update invokes ShowMissionFailedScreen by a string, so that string and the registered name have
// to match.
void PlayerManager::Reflect(TypeBuilder<PlayerManager>& t) {
    t.Field("m_Inventory", &PlayerManager::m_Inventory)
        .Field("PlayerEventHandler", &PlayerManager::PlayerEventHandler)
        .Field("damageHandler", &PlayerManager::damageHandler)
        .Field("temp", &PlayerManager::temp)
        .Field("missionFailedScreen", &PlayerManager::missionFailedScreen)
        .Field("healthBar", &PlayerManager::healthBar)
        .Field("levelManager", &PlayerManager::levelManager)
        .Field("isMissionFaiiled", &PlayerManager::isMissionFaiiled)
        .Field("crossHair", &PlayerManager::crossHair)
        .Method("ShowMissionFailedScreen", &PlayerManager::ShowMissionFailedScreen)
        .Method("StopAllAudioSource", &PlayerManager::StopAllAudioSource);
}

void PlayerManager::Awake() {
    damageHandler = GetComponent<PlayerDamageHandler>();
    m_Inventory = GetComponent<Inventory>();
    // The field shares its name with the class, so the type has to be written with ss:: here.
    PlayerEventHandler = world().FindObjectOfType<ss::PlayerEventHandler>();
    Instance = this;
    if (!damageHandler) log().ContentError(Where(*this), "no PlayerDamageHandler on the player's object");
}

void PlayerManager::Update() {
    // Handled before the damage check, so the shake works even without a damage handler; it is
    // triggered again each frame while temp is set.
    if (temp)
        if (ss::PlayerEventHandler* events = PlayerEventHandler.Get())
            events->CameraGroundStomp(kShakeStrength);

    // Health is out of 100, so 35 fills the bar to 0.35. Without the handler neither the bar nor
    // the death check can run.
    PlayerDamageHandler* damage = damageHandler.Get();
    if (!damage) return;
    // Once empty the bar stays empty, whatever the health does afterwards.
    if (Image* bar = healthBar.Get(); bar && bar->fillAmount() > 0)
        bar->SetFillAmount(damage->health / kFullHealth);

    // Tested after the bar update, so the bar already reflects the fatal hit.
    if (damage->health > 0 || isMissionFaiiled) return;
    Invoke("ShowMissionFailedScreen", kFailedScreenDelay);
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    progression::SendLevelFailed(world(), record ? record->selectedEnvID : 0,
                                 record ? record->selectedLevelID : 0);
    if (GameObject* cross = crossHair.Get()) cross->SetActive(false);
    // Set in the same frame as the Invoke; otherwise each frame of the delay would schedule
    // another screen and report another failure.
    isMissionFaiiled = true;
}

// Each step is guarded separately, so a missing sound handler or HUD does not keep the screen from
// opening.
void PlayerManager::ShowMissionFailedScreen() {
    StopAllAudioSource();
    if (GamePlaySoundHandler* sounds = GamePlaySoundHandler::Find(*this))
        sounds->TriggerMissionFailedSoundEffect();
    if (LevelManagerScript* hud = Required(*this, levelManager, "levelManager")) hud->SetGUIStatus(false);
    if (GameObject* screen = missionFailedScreen.Get())
        screen->SetActive(true);
    else
        log().ContentError(Where(*this), "missionFailedScreen is not set");
}

// Covers the sources found at this moment; one created afterwards is not touched.
void PlayerManager::StopAllAudioSource() {
    for (AudioSource* source : world().FindObjectsOfType<AudioSource>()) source->mute = true;
}

}  // namespace ss
