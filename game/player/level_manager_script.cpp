/*
 * Turns button presses and level events into changes of the stored settings, the player's input
 * and the scene's objects. Fire mode, sound and sensitivity are kept in the preferences: OnEnable
 * and Start read them back into the controls, and the click handlers write them. Aim, crouch and
 * reload go straight to the player's FpsInput and are not stored. One-shot sounds share a single
 * audio source through PlayOnce, and scene changes go through the scene_loading helpers. Links
 * that the scene has to fill are mostly fetched with Required or At, and a step whose link comes
 * back null is skipped.
 */
#include "game/player/level_manager_script.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "framework/ai/ai_animation_switch.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/pain_hud.h"
#include "framework/fps/touch_look.h"
#include "framework/services/ads_service.h"
#include "game/player/player_audio.h"
#include "game/player/player_links.h"
#include "game/profile/environments.h"
#include "game/profile/profile_keys.h"
#include "game/profile/scene_loading.h"
#include "game/profile/user_stats_holder.h"
#include "game/services/ads_manager.h"

namespace ss {

// Invoke calls DisableHeadshotLogo and EnablingEnemyAnimation by the same names as strings, so
// renaming either has to cover its Invoke call as well.
void LevelManagerScript::Reflect(TypeBuilder<LevelManagerScript>& t) {
    t.Field("source", &LevelManagerScript::source)
        .Field("headshot", &LevelManagerScript::headshot)
        .Field("headshotSoundEffect", &LevelManagerScript::headshotSoundEffect)
        .Field("explosionClip", &LevelManagerScript::explosionClip)
        .Field("fireEffects", &LevelManagerScript::fireEffects)
        .Field("btnClick", &LevelManagerScript::btnClick)
        .Field("btnFire", &LevelManagerScript::btnFire)
        .Field("isAutoFiring", &LevelManagerScript::isAutoFiring)
        .Field("isZoom", &LevelManagerScript::isZoom)
        .Field("isCrouch", &LevelManagerScript::isCrouch)
        .Field("painHud", &LevelManagerScript::painHud)
        .Field("pauseSoundToggle", &LevelManagerScript::pauseSoundToggle)
        .Field("toggleCheckMark", &LevelManagerScript::toggleCheckMark)
        .Field("tutorialScreen", &LevelManagerScript::tutorialScreen)
        .Field("btnAutoFireImage", &LevelManagerScript::btnAutoFireImage)
        .Field("OnOffSprites", &LevelManagerScript::OnOffSprites)
        .Field("btnSensivity", &LevelManagerScript::btnSensivity)
        .Field("color", &LevelManagerScript::color)
        .Field("weaponPickUp", &LevelManagerScript::weaponPickUp)
        .Field("weaponPickHolder", &LevelManagerScript::weaponPickHolder)
        .Field("equipName", &LevelManagerScript::equipName)
        .Field("loadingScreen", &LevelManagerScript::loadingScreen)
        .Method("BtnOnAutoFireClick", &LevelManagerScript::BtnOnAutoFireClick)
        .Method("BtnModeChanger", &LevelManagerScript::BtnModeChanger)
        .Method("SwitchToTapFire", &LevelManagerScript::SwitchToTapFire)
        .Method("SwitchToAutoFire", &LevelManagerScript::SwitchToAutoFire)
        .Method("ISZoom", &LevelManagerScript::ISZoom)
        .Method("OutFocus", &LevelManagerScript::OutFocus)
        .Method("IsCrouchPlayer", &LevelManagerScript::IsCrouchPlayer)
        .Method("IsWeaponReload", &LevelManagerScript::IsWeaponReload)
        .Method("OnSensivityClick", &LevelManagerScript::OnSensivityClick)
        .Method("OnSoundToggle", &LevelManagerScript::OnSoundToggle)
        .Method("RevertTime", &LevelManagerScript::RevertTime)
        .Method("SetGUIStatus", &LevelManagerScript::SetGUIStatus)
        .Method("StopAllAudioSource", &LevelManagerScript::StopAllAudioSource)
        .Method("TriggerFireSound", &LevelManagerScript::TriggerFireSound)
        .Method("Headshot", &LevelManagerScript::Headshot)
        .Method("DisableHeadshotLogo", &LevelManagerScript::DisableHeadshotLogo)
        .Method("PlayExplosionSoundEffect", &LevelManagerScript::PlayExplosionSoundEffect)
        .Method("PlyOnClickSound", &LevelManagerScript::PlyOnClickSound)
        .Method("BtnNextLevel", &LevelManagerScript::BtnNextLevel)
        .Method("BtnOnNewWeaponOK", &LevelManagerScript::BtnOnNewWeaponOK)
        .Method("StartEnemyAnim", &LevelManagerScript::StartEnemyAnim)
        .Method("EnablingEnemyAnimation", &LevelManagerScript::EnablingEnemyAnimation)
        .Method("StopEnemyAnimationScript", &LevelManagerScript::StopEnemyAnimationScript)
        .Method("TriggerAds", &LevelManagerScript::TriggerAds)
        .Method("EnablingWeaponPickUp", &LevelManagerScript::EnablingWeaponPickUp)
        .Method("LoadSceneWithName", &LevelManagerScript::LoadSceneWithName);
    // Shows the running load as its scene, progress and done flag, or as null while no load
    // operation is held.
    t.ReadOnly("asyncLoadLevel", [](const LevelManagerScript& c, FieldContext&) {
        const auto& op = c.asyncLoadLevel;
        return op ? Json{{"scene", op->sceneName()}, {"progress", op->progress()}, {"isDone", op->isDone()}}
                  : Json(nullptr);
    });
    // Bound to StartLoadLevel under the name LoadLevel, because LoadLevel itself only returns a
    // routine that something must still start.
    t.Method("LoadLevel", &LevelManagerScript::StartLoadLevel);
}

void LevelManagerScript::Awake() {
    // The explosion and weapon-switch hooks find the level manager through this reference, and an
    // explosion reports an error while it is empty.
    instance = this;
    // The menu holds its interstitials back until a level has been entered once.
    world().prefs().SetInt(keys::FirstAd, 1);
}

void LevelManagerScript::OnEnable() {
    Toggle* toggle = Required(*this, pauseSoundToggle, "pauseSoundToggle");
    GameObject* mark = Required(*this, toggleCheckMark, "toggleCheckMark");
    Image* markImage = mark ? mark->GetComponent<Image>() : nullptr;
    // Only a stored 1 means sound on; any other value shows the toggle as off.
    bool soundOn = world().prefs().GetInt(keys::isSound) == 1;
    if (markImage) markImage->SetEnabled(soundOn);
    // Shows the setting; the sound manager applies it, so the toggle's own handler is not run.
    if (toggle) toggle->SetIsOnWithoutNotify(soundOn);

    // The pause panel shows the stored step, as the menu's settings do.
    ShowSensitivityStep(world().prefs().GetInt(keys::sensivity));

    // On level 1 the tutorial card opens here, ahead of Start, which stops the time only if it
    // finds the card already active.
    if (UserStatsHolder* record = UserStatsHolder::Find(*this); record && record->selectedLevelID == 1)
        if (GameObject* tutorial = Required(*this, tutorialScreen, "tutorialScreen"))
            tutorial->SetActive(true);
}

void LevelManagerScript::Start() {
    // Any stored value other than 0 or 1 leaves the fire button and its sprite as the scene set
    // them.
    int stored = world().prefs().GetInt(keys::isAutoFire);
    if (stored == 1 || stored == 0) {
        BtnModeChanger();
        SetAutoFireSprite(stored);
    }
    // A level can begin with the time still stopped or slowed, for example at 0 from a pause. This
    // reset has to come before the tutorial check, or it would undo the hold set there.
    if (time().timeScale < 1) world().SetTimeScale(1);
    // The "how to play" card is read with the level held still, as under the pause panel: no enemy
    // moves or shoots until the card's button resumes the time.
    if (GameObject* tutorial = tutorialScreen.Get(); tutorial && tutorial->activeInHierarchy())
        world().SetTimeScale(0);
}

// The index is the stored fire mode itself: 0 picks the off sprite and 1 the on sprite.
void LevelManagerScript::SetAutoFireSprite(int index) {
    Image* image = Required(*this, btnAutoFireImage, "btnAutoFireImage");
    const AssetRef<Sprite>* sprite = At(*this, OnOffSprites, index, "OnOffSprites");
    if (image && sprite) image->sprite = *sprite;
}

// ------------------------------------------------------------------ fire mode

void LevelManagerScript::BtnOnAutoFireClick() {
    ProfileStore& prefs = world().prefs();
    // Any non-zero value turns into 0 and 0 turns into 1, so after one click the stored mode is
    // always one of the two that BtnModeChanger knows.
    int next = prefs.GetInt(keys::isAutoFire) != 0 ? 0 : 1;
    prefs.SetInt(keys::isAutoFire, next);
    SetAutoFireSprite(next);
    // Must follow the SetInt above, since BtnModeChanger reads the mode from the preferences and
    // would otherwise apply the old one.
    BtnModeChanger();
}

// Applies the stored mode without changing it, and does nothing for a value other than 0 or 1.
void LevelManagerScript::BtnModeChanger() {
    int stored = world().prefs().GetInt(keys::isAutoFire);
    if (stored == 1) {
        log().Info("AUTOFIRE MODE");
        ApplyFireMode(true);
    } else if (stored == 0) {
        log().Info("TAP FIRE MODE");
        ApplyFireMode(false);
    }
}

// This and SwitchToAutoFire change the mode for the moment only: the preference and the sprite
// stay as they are, so a later BtnModeChanger brings the stored mode back.
void LevelManagerScript::SwitchToTapFire() {
    ApplyFireMode(false);
}
void LevelManagerScript::SwitchToAutoFire() {
    ApplyFireMode(true);
}

void LevelManagerScript::ApplyFireMode(bool autoFire) {
    // The fire button is shown in tap-fire alone; in auto-fire there is nothing to press.
    if (GameObject* fire = Required(*this, btnFire, "btnFire")) fire->SetActive(!autoFire);
    // The AutoFiring hook gives this flag to the FPS framework, so it has to change together with
    // the button.
    isAutoFiring = autoFire;
    // Every change of mode stops a weapon that was firing.
    if (FpsInput* input = player::Input(*this)) input->FireStop();
}

// ------------------------------------------------------------------ aim, crouch, reload

void LevelManagerScript::ISZoom() {
    // The flag flips even when no FpsInput is found, and the input is then given the flag's value
    // rather than being flipped itself, so the two cannot drift apart through this call.
    isZoom = !isZoom;
    if (FpsInput* input = player::Input(*this)) input->aim = isZoom;
}

// Clears the aim instead of flipping it, so calling it while not zoomed leaves the zoom off.
void LevelManagerScript::OutFocus() {
    log().Info("Focus is Not");
    isZoom = false;
    if (FpsInput* input = player::Input(*this)) input->aim = false;
}

// Works as a latch: one press crouches and the next stands up, with `isCrouch` holding the state
// between presses.
void LevelManagerScript::IsCrouchPlayer() {
    isCrouch = !isCrouch;
    log().Info("CLICK");
    if (FpsInput* input = player::Input(*this)) input->crouch = isCrouch;
}

void LevelManagerScript::IsWeaponReload() {
    // Only raises the request; nothing in this class lowers it again.
    if (FpsInput* input = player::Input(*this)) input->reload = true;
}

// ------------------------------------------------------------------ settings and pause

void LevelManagerScript::OnSensivityClick(int temp) {
    // Shows and stores the step before looking for the TouchLook, so the choice is kept even in a
    // level that has none to apply it to.
    ShowSensitivityStep(temp);
    world().prefs().SetInt(keys::sensivity, temp);
    if (auto* look = world().FindObjectOfType<TouchLook>())
        look->ApplySensitivityStep(temp);
    else
        log().ContentError(Where(*this), "the level has no TouchLook to take the sensitivity");
}

void LevelManagerScript::ShowSensitivityStep(int step) {
    // If `color` lacks an entry, its pointer is null and the buttons that would take that colour
    // keep the one they have.
    const Color* unselected = At(*this, color, 0, "color");
    const Color* selected = At(*this, color, 1, "color");
    for (size_t i = 0; i < btnSensivity.size(); ++i) {
        Image* button = btnSensivity[i].Get();
        if (!button) {
            log().ContentError(Where(*this), "btnSensivity[" + std::to_string(i) + "] is not set");
            continue;
        }
        // With three buttons and step 1, button 1 gets color[1] while 0 and 2 get color[0]. A step
        // that matches no index leaves them all unselected.
        const Color* c = static_cast<int>(i) == step ? selected : unselected;
        if (c) button->color = *c;
    }
}

void LevelManagerScript::OnSoundToggle(GameObject* t) {
    // OnEnable disables the mark's image when the stored sound is off. It is enabled again here,
    // as otherwise the mark would stay invisible after the sound is switched on.
    if (GameObject* mark = toggleCheckMark.Get())
        if (auto* image = mark->GetComponent<Image>(); image && !image->enabled()) image->SetEnabled(true);
    Toggle* toggle = t ? t->GetComponent<Toggle>() : nullptr;
    // Without a toggle there is no state to read, so the stored setting and the audio sources are
    // left alone.
    if (!toggle) {
        log().ContentError(Where(*this), "OnSoundToggle needs the object of the sound toggle");
        return;
    }
    bool on = toggle->isOn();
    world().prefs().SetInt(keys::isSound, on ? 1 : 0);
    // The flag is inverted because the call takes mute: sound on stores 1 and passes false.
    player::SetAllAudioSource(world(), !on);
}

void LevelManagerScript::RevertTime() {
    // A pause and resume over the "how to play" card leave the level held: only the card's own
    // button, which closes it first, lets the level run.
    if (GameObject* tutorial = tutorialScreen.Get(); tutorial && tutorial->activeInHierarchy()) {
        world().SetTimeScale(0);
        return;
    }
    // Only a scale of exactly 1 counts as running and is stopped; any other value, 0 or 0.5 alike,
    // goes to 1.
    world().SetTimeScale(time().timeScale == 1 ? 0 : 1);
}

void LevelManagerScript::SetGUIStatus(bool isActive) {
    if (PainHud* hud = Required(*this, painHud, "painHud")) hud->SetOverlayEnabled(isActive);
}

// Stops what is playing now and leaves the mute flags and the sound setting alone, so a source
// played afterwards can be heard.
void LevelManagerScript::StopAllAudioSource() {
    thread_local std::vector<AudioSource*> sources;  // memory kept between calls
    player::SourcesPresent(world(), sources);
    for (AudioSource* s : sources) s->Stop();
    // Drops the pointers, which would dangle once the sources are destroyed; clear() keeps the
    // vector's capacity for the next call.
    sources.clear();
}

// ------------------------------------------------------------------ sounds and the headshot logo

void LevelManagerScript::PlayOnce(const AssetRef<AudioClip>& clip, float volume, const char* what) {
    // A missing source or clip means no sound. `what` is the name under which a missing clip is
    // reported.
    AudioSource* src = Required(*this, source, "source");
    if (!src) return;
    if (RequiredAsset(*this, clip, what)) src->PlayOneShot(clip, volume);
}

void LevelManagerScript::TriggerFireSound() {
    // With no entries there is no valid index; At then has no clip to give, and nothing is played.
    int pick = random().Range(0, static_cast<int>(fireEffects.size()));
    if (const AssetRef<AudioClip>* clip = At(*this, fireEffects, pick, "fireEffects"))
        PlayOnce(*clip, kEnemyShotVolume, "fireEffects entry");
}

void LevelManagerScript::Headshot() {
    // Source, logo and sound are all checked before anything changes, so the logo does not appear
    // without its sound.
    AudioSource* src = Required(*this, source, "source");
    GameObject* logo = Required(*this, headshot, "headshot");
    if (!src || !logo) return;
    if (!RequiredAsset(*this, headshotSoundEffect, "headshotSoundEffect")) return;
    // While the logo shows, further headshots show and play nothing.
    if (src->clip == headshotSoundEffect || logo->activeSelf()) return;
    logo->SetActive(true);
    // The logo stays for 0.8 seconds. After a headshot at 0.0, one at 0.5 is ignored, while one at
    // 1.0 finds the logo hidden and shows it again.
    Invoke("DisableHeadshotLogo", kHeadshotLogoSeconds);
    PlayOnce(headshotSoundEffect, kHeadshotVolume, "headshotSoundEffect");
}

void LevelManagerScript::DisableHeadshotLogo() {
    if (GameObject* logo = Required(*this, headshot, "headshot")) logo->SetActive(false);
}

void LevelManagerScript::PlayExplosionSoundEffect() {
    PlayOnce(explosionClip, 1, "explosionClip");
}
void LevelManagerScript::PlyOnClickSound() {
    PlayOnce(btnClick, 1, "btnClick");
}

// ------------------------------------------------------------------ end screens

void LevelManagerScript::BtnNextLevel() {
    // The id is raised before the load, and the empty name opens the same scene again, now for the
    // next level: 3 becomes 4. Without a record the scene just reloads.
    if (UserStatsHolder* record = UserStatsHolder::Find(*this)) ++record->selectedLevelID;
    LoadSceneWithName("");
}

void LevelManagerScript::BtnOnNewWeaponOK() {
    LoadSceneWithName(scenes::MainMenu);
    // The load runs in the background, so the menu is created after this and opens the armoury.
    if (UserStatsHolder* record = UserStatsHolder::Find(*this)) record->isWeaponSelectionOnMM = true;
}

void LevelManagerScript::LoadSceneWithName(const std::string& name) {
    scene_loading::StartLevelLoad(*this, name, loadingScreen, asyncLoadLevel);
}

// Takes the name by value and moves it on, so the routine does not depend on a caller's string
// while it runs over several frames.
Routine LevelManagerScript::LoadLevel(std::string name) {
    return scene_loading::LevelLoadRoutine(*this, std::move(name), loadingScreen, asyncLoadLevel);
}

// ------------------------------------------------------------------ enemies, ads, pick-up

void LevelManagerScript::StartEnemyAnim() {
    // Enemy animation comes on 2 seconds after this call, not at once.
    Invoke("EnablingEnemyAnimation", kEnemyAnimDelay);
}
void LevelManagerScript::EnablingEnemyAnimation() {
    StopEnemyAnimationScript(true);
}

// Works both ways despite its name: true enables each AiAnimationSwitch and false disables it.
void LevelManagerScript::StopEnemyAnimationScript(bool toSet) {
    world().ForEachOfType<AiAnimationSwitch>([&](AiAnimationSwitch& anim) {
        anim.SetEnabled(toSet);
        return true;
    });
}

void LevelManagerScript::TriggerAds(int adsID) {
    // No ads service is a normal state and returns silently. Only a level that has the service but
    // no AdsManager is reported.
    if (!world().GetService<AdsService>()) return;
    if (AdsManager* ads = AdsManager::Instance.Get())
        ads->ShowInterstitial(adsID);
    else
        log().ContentError(Where(*this), "the level has no AdsManager to show ad " + std::to_string(adsID));
}

void LevelManagerScript::EnablingWeaponPickUp(GameObject* pos) {
    GameObject* pickUp = Required(*this, weaponPickUp, "weaponPickUp");
    GameObject* holder = Required(*this, weaponPickHolder, "weaponPickHolder");
    if (!pickUp || !holder) return;
    // One pick-up at a time: it stays where the first enemy fell until it is taken.
    if (pickUp->activeSelf()) return;
    // Checked after the active test, so a missing object goes unreported while a pick-up is
    // already lying in the level.
    if (!pos) {
        log().ContentError(Where(*this), "EnablingWeaponPickUp without the fallen enemy's object");
        return;
    }
    // The holder moves while the pick-up is still inactive, so the weapon first appears at the
    // fallen enemy's position and not at its last place.
    holder->transform().SetPosition(pos->transform().position());
    pickUp->SetActive(true);
}

}  // namespace ss
