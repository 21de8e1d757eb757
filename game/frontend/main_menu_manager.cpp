/*
 * Start copies the saved profile onto the menu's widgets; from then on the click handlers store a
 * choice and redraw the widget that shows it. A level choice takes two steps that must come in
 * order: OnEnvSelection puts the environment in tempEnvID and in the UserStatsHolder record, then
 * GetClickLevelID adds the level and starts the load with the environment read back from that
 * record. The back button works on the panels alone, going by which of them is active. Widgets are
 * reached through checked lookups, so a missing one costs its own update and not the rest of the
 * handler.
 */
#include "game/frontend/main_menu_manager.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_content.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/frontend/mm_tutorial_handler_script.h"
#include "game/frontend/store_links.h"
#include "game/profile/build_settings.h"
#include "game/profile/profile_keys.h"
#include "game/profile/scene_loading.h"
#include "game/profile/user_stats_holder.h"
#include "game/services/ads_manager.h"
#include "game/services/progression_events.h"

namespace ss {

namespace {
constexpr int kOff = 0;
constexpr int kOn = 1;
constexpr int kUnselected = 0;
constexpr int kSelected = 1;
constexpr double kMenuFixedStep = 0.02;

// Caps the number shown, so progress past the goal does not read as more than full: 7 gives "7/10"
// and 14 gives "10/10". The "/10" is plain text and has to change together with
// kEnvUnlockProgress.
std::string Counter(int progress) {
    return std::to_string(std::min(progress, MainMenuManager::kEnvUnlockProgress)) + "/10";
}
}  // namespace

// The strings are names that other code matches on: MenuRule looks through the scene's button
// bindings for "OnEnvSelection" and "GetClickLevelID", so renaming either one means changing that
// rule and the bindings too.
void MainMenuManager::Reflect(TypeBuilder<MainMenuManager>& t) {
    t.Field("loadingScreen", &MainMenuManager::loadingScreen)
        .Field("progressionBar", &MainMenuManager::progressionBar)
        .Field("mmPanel", &MainMenuManager::mmPanel)
        .Field("envSelectionPanel", &MainMenuManager::envSelectionPanel)
        .Field("levelSelectionPanel", &MainMenuManager::levelSelectionPanel)
        .Field("inventorySelectionPanel", &MainMenuManager::inventorySelectionPanel)
        .Field("tempEnvID", &MainMenuManager::tempEnvID)
        .Field("currentTextTM", &MainMenuManager::currentTextTM)
        .Field("btnSensivity", &MainMenuManager::btnSensivity)
        .Field("btnSetting", &MainMenuManager::btnSetting)
        .Field("exitPanel", &MainMenuManager::exitPanel)
        .Field("P_ProgressionCounter", &MainMenuManager::P_ProgressionCounter)
        .Field("T_ProgressionCounter", &MainMenuManager::T_ProgressionCounter)
        .Field("F_ProgressionCounter", &MainMenuManager::F_ProgressionCounter)
        .Field("color", &MainMenuManager::color)
        .Field("btnAutoFire", &MainMenuManager::btnAutoFire)
        .Field("btnSound", &MainMenuManager::btnSound)
        .Field("onOffSprites", &MainMenuManager::onOffSprites)
        .Field("mmScreen", &MainMenuManager::mmScreen)
        .Field("inventoryScreen", &MainMenuManager::inventoryScreen)
        .Field("LanguageSelectionScreen", &MainMenuManager::LanguageSelectionScreen)
        .Field("env2_button", &MainMenuManager::env2_button)
        .Field("env3_button", &MainMenuManager::env3_button)
        .Field("env2_text", &MainMenuManager::env2_text)
        .Field("env3_text", &MainMenuManager::env3_text)
        .Field("flagsSprites", &MainMenuManager::flagsSprites)
        .Field("flagsName", &MainMenuManager::flagsName)
        .Field("btnFlags", &MainMenuManager::btnFlags)
        .Field("selectedFlagID", &MainMenuManager::selectedFlagID)
        .Field("mmFlagImage", &MainMenuManager::mmFlagImage)
        .Field("selectedImage", &MainMenuManager::selectedImage)
        .Field("flagNameT", &MainMenuManager::flagNameT)
        .Field("BG", &MainMenuManager::BG)
        .Field("bgSprite", &MainMenuManager::bgSprite)
        .Method("OnEnvSelection", &MainMenuManager::OnEnvSelection)
        .Method("GetClickLevelID", &MainMenuManager::GetClickLevelID)
        .Method("BtnGamePlaySwitch", &MainMenuManager::BtnGamePlaySwitch)
        .Method("LoadLevel", &MainMenuManager::LoadLevel)
        .Method("TriggerAds", &MainMenuManager::TriggerAds)
        .Method("BtnOnSoundClick", &MainMenuManager::BtnOnSoundClick)
        .Method("BtnOnAutoFireClick", &MainMenuManager::BtnOnAutoFireClick)
        .Method("SensivityController", &MainMenuManager::SensivityController)
        .Method("OnSensivityClick", &MainMenuManager::OnSensivityClick)
        .Method("BtnOnLanguageFlagClick", &MainMenuManager::BtnOnLanguageFlagClick)
        .Method("BtnOnFlagSelectedOK", &MainMenuManager::BtnOnFlagSelectedOK)
        .Method("LanguageSelectionOK", &MainMenuManager::LanguageSelectionOK)
        .Method("BtnOnBack", &MainMenuManager::BtnOnBack)
        .Method("OnGameQuit", &MainMenuManager::OnGameQuit)
        .Method("BtnRateUs", &MainMenuManager::BtnRateUs)
        .Method("BtnMoreGame", &MainMenuManager::BtnMoreGame);
    // Null as long as no load operation is held; after that, each read takes the operation's
    // current scene, progress and done state.
    t.ReadOnly("asyncLoadLevel", [](const MainMenuManager& c, FieldContext&) {
        const auto& op = c.asyncLoadLevel;
        return op ? Json{{"scene", op->sceneName()}, {"progress", op->progress()}, {"isDone", op->isDone()}}
                  : Json(nullptr);
    });
}

void MainMenuManager::Awake() {
    Instance = this;
    // The Application service is optional here: without it the screen setting is skipped silently,
    // while OnGameQuit logs an error for the same lack.
    if (auto* app = world().GetService<Application>()) app->SetSleepTimeout(SleepTimeout::NeverSleep);
}

void MainMenuManager::Start() {
    ProfileStore& prefs = world().prefs();
    ShowProgress();
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowBanner();
    if (world().time().timeScale == 0) world().SetTimeScale(1);

    // Only a stored 1 counts as on. Any other value shows the off sprite, which matches how the
    // click handlers flip the setting.
    SetToggle(btnAutoFire, prefs.GetInt(keys::isAutoFire) == 1, "btnAutoFire");
    SetToggle(btnSound, prefs.GetInt(keys::isSound) == 1, "btnSound");
    menu::SetText(*this, currentTextTM, std::to_string(prefs.GetInt(keys::currentCash)), "currentTextTM");
    // Calls the drawing half directly. SensivityController would also write the value that has
    // just been read from the profile.
    OnSensivityClick(prefs.GetInt(keys::sensivity));
    log().Info("isAK47  :" + std::to_string(prefs.GetInt(keys::isAK47)));
    progression::SendMainMenu(world());

    // Back from a level's new-weapon prompt: straight to the armoury, this once.
    if (UserStatsHolder* record = UserStatsHolder::Instance.Get(); record && record->isWeaponSelectionOnMM) {
        menu::SetActive(*this, mmScreen, false, "mmScreen");
        menu::SetActive(*this, inventoryScreen, true, "inventoryScreen");
        // The flag lives in the carry-over record, not in this component, so it has to be cleared
        // here or a later menu start would open the armoury again.
        record->isWeaponSelectionOnMM = false;
    }
    // LanguageSelectionOK stores 1 under this key, so once a language has been confirmed this no
    // longer opens the screen.
    if (prefs.GetInt(keys::LanguageSelectionT) == 0)
        menu::SetActive(*this, LanguageSelectionScreen, true, "LanguageSelectionScreen");
    // Reuses the click handler to draw the saved language. That also sets selectedFlagID, so
    // pressing OK without touching a flag confirms the saved language. A saved id with no entry in
    // btnFlags changes nothing.
    BtnOnLanguageFlagClick(prefs.GetInt(keys::languageID));

    world().SetFixedDeltaTime(kMenuFixedStep);
    world().SetTimeScale(1);
}

// Each environment is opened by the progress of the one before it: pool opens the second, turren
// the third, and forest only feeds its counter. With pool at 10 and turren at 4, environment 2
// opens, environment 3 stays as the scene has it, and the counters read "10/10" and "4/10".
void MainMenuManager::ShowProgress() {
    ProfileStore& prefs = world().prefs();
    int pool = prefs.GetInt(keys::PoolEnvProgress);
    int turren = prefs.GetInt(keys::TurrenEnvProgress);
    int forest = prefs.GetInt(keys::ForestEnvProgress);
    // The scene starts environments 2 and 3 locked; only opening happens here.
    auto open = [this](const Ref<GameObject>& button, const Ref<GameObject>& caption, const char* buttonField,
                       const char* captionField) {
        if (GameObject* b = Required(*this, button, buttonField)) {
            if (auto* control = b->GetComponent<Button>())
                control->interactable = true;
            else
                ReportUnset(*this, std::string(buttonField) + "'s Button");
        }
        // Outside the check on the button, so the caption is hidden even when the button or its
        // Button component is missing.
        menu::SetActive(*this, caption, false, captionField);
    };
    if (pool >= kEnvUnlockProgress) open(env2_button, env2_text, "env2_button", "env2_text");
    if (turren >= kEnvUnlockProgress) open(env3_button, env3_text, "env3_button", "env3_text");
    menu::SetText(*this, P_ProgressionCounter, Counter(pool), "P_ProgressionCounter");
    menu::SetText(*this, T_ProgressionCounter, Counter(turren), "T_ProgressionCounter");
    menu::SetText(*this, F_ProgressionCounter, Counter(forest), "F_ProgressionCounter");
}

void MainMenuManager::SetToggle(const Ref<Image>& button, bool on, const char* field) {
    Image* image = Required(*this, button, field);
    // Looked up before the image is tested, so one call can report both a missing image and a
    // missing sprite. The sprite changes only when both are there.
    const AssetRef<Sprite>* sprite = At(*this, onOffSprites, on ? kOn : kOff, "onOffSprites");
    if (image && sprite) image->overrideSprite = *sprite;
}

// Keeps the id in two places. The record's copy decides which environment is loaded; tempEnvID is
// set even without a record and goes into the level-chosen event.
void MainMenuManager::OnEnvSelection(int ID) {
    tempEnvID = ID;
    if (UserStatsHolder* record = UserStatsHolder::Instance.Get())
        record->selectedEnvID = ID;
    else
        ReportUnset(*this, "the carry-over record (UserStatsHolder)");
}

// Also covers the presence of the ads manager, so callers may use AdsManager::Instance without a
// check of their own once this returns true.
bool MainMenuManager::AdsAllowed() const {
    // Menu interstitials wait until the player has been in a level once on this device.
    return AdsManager::Instance && world().prefs().GetInt(keys::FirstAd) == 1;
}

// With environment 2 selected, a click on level 7 sends the event for 2 and 7, stores 7 in the
// record and in the profile, and loads environment 2. The ad, the tutorial mark and the event come
// before the record is looked up, so they do not depend on it.
void MainMenuManager::GetClickLevelID(int levelID) {
    if (AdsAllowed()) {
        AdsManager::Instance->ShowInterstitial(kSelectionAd);
        log().Info("Ad Triggered");
    }
    MMTutorialHandlerScript::MarkCompleted(world());
    progression::SendLevelChosen(world(), tempEnvID, levelID);
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    if (!record) {
        ReportUnset(*this, "the carry-over record (UserStatsHolder); level " + std::to_string(levelID) +
                               " is not loaded");
        // Without the record there is no environment to load, so the method stops before
        // ClickedLevel is changed in the profile.
        return;
    }
    // Both copies of the level are written before the load is started, so they are in place
    // whatever the loading routine does next.
    record->selectedLevelID = levelID;
    world().prefs().SetInt(keys::ClickedLevel, levelID);
    BtnGamePlaySwitch(record->selectedEnvID);
}

// Differs from LoadLevel only in how the scene is chosen, by environment id instead of by name.
// Both hand over the same loading screen, bar and asyncLoadLevel.
void MainMenuManager::BtnGamePlaySwitch(int envID) {
    scene_loading::StartMenuLoadForEnvironment(*this, envID, loadingScreen, progressionBar, asyncLoadLevel);
}

void MainMenuManager::LoadLevel(std::string sceneName) {
    scene_loading::StartMenuLoad(*this, std::move(sceneName), loadingScreen, progressionBar, asyncLoadLevel);
}

void MainMenuManager::TriggerAds(int adsID) {
    if (AdsAllowed()) AdsManager::Instance->ShowInterstitial(adsID);
}

// The new state comes from the profile, not from the sprite on show: 1 turns to 0 and anything
// else turns to 1. Both audio calls take the opposite of `on`, so switching sound on passes false.
// When no sound handler is registered, MuteAll works from the world instead.
void MainMenuManager::BtnOnSoundClick() {
    ProfileStore& prefs = world().prefs();
    bool on = prefs.GetInt(keys::isSound) != 1;
    prefs.SetInt(keys::isSound, on ? 1 : 0);
    SetToggle(btnSound, on, "btnSound");
    if (MMSoundHandler* sounds = MMSoundHandler::Instance.Get())
        sounds->SetAllAudioSource(!on);
    else
        MMSoundHandler::MuteAll(world(), !on);
}

void MainMenuManager::BtnOnAutoFireClick() {
    ProfileStore& prefs = world().prefs();
    bool on = prefs.GetInt(keys::isAutoFire) != 1;
    prefs.SetInt(keys::isAutoFire, on ? 1 : 0);
    SetToggle(btnAutoFire, on, "btnAutoFire");
}

void MainMenuManager::SensivityController(int temp) {
    world().prefs().SetInt(keys::sensivity, temp);
    OnSensivityClick(temp);
}

// Only tints the buttons; storing the value is left to SensivityController. All buttons are
// redrawn, so the earlier choice need not be remembered: with three buttons and temp 1, button 1
// gets the selected colour and 0 and 2 the other. A temp that matches no index leaves them all
// unselected.
void MainMenuManager::OnSensivityClick(int temp) {
    const Color* unselected = At(*this, color, kUnselected, "color");
    const Color* selected = At(*this, color, kSelected, "color");
    // Both colours must exist before the first button is touched; a short list leaves the row as
    // it was, not half repainted.
    if (!unselected || !selected) return;
    for (size_t i = 0; i < btnSensivity.size(); ++i)
        if (Image* button = Required(*this, btnSensivity, static_cast<int>(i), "btnSensivity"))
            button->color = static_cast<int>(i) == temp ? *selected : *unselected;
}

void MainMenuManager::BtnOnLanguageFlagClick(int flagID) {
    // Has to stay ahead of the write below, so that an id outside the list never reaches the
    // profile or selectedFlagID.
    if (!At(*this, btnFlags, flagID, "btnFlags")) return;  // no such language
    world().prefs().SetInt(keys::languageID, flagID);
    for (size_t i = 0; i < btnFlags.size(); ++i) {
        // btnFlags and selectedImage run in parallel by language id. Setting each entry on every
        // click shrinks the flag chosen before and hides its mark, with no need to know which it
        // was.
        const int id = static_cast<int>(i);
        const bool chosen = id == flagID;
        if (GameObject* flag = Required(*this, btnFlags, id, "btnFlags"))
            flag->transform().SetLocalScale(Vector3::one() * (chosen ? kSelectedFlagScale : kFlagScale));
        if (GameObject* mark = Required(*this, selectedImage, id, "selectedImage")) mark->SetActive(chosen);
    }
    ShowLanguage(flagID);
    selectedFlagID = flagID;
}

// flagsName and flagsSprites use the same language id as btnFlags. Name and picture are handled
// apart, so a missing name still lets the flag change.
void MainMenuManager::ShowLanguage(int flagID) {
    if (const std::string* name = At(*this, flagsName, flagID, "flagsName"))
        menu::SetText(*this, flagNameT, *name, "flagNameT");
    const AssetRef<Sprite>* flag = At(*this, flagsSprites, flagID, "flagsSprites");
    if (Image* image = Required(*this, mmFlagImage, "mmFlagImage"); image && flag)
        image->overrideSprite = *flag;
}

// A flag click has already stored its id, so what this adds is the mark set by LanguageSelectionOK
// that the choice is final.
void MainMenuManager::BtnOnFlagSelectedOK() {
    world().prefs().SetInt(keys::languageID, selectedFlagID);
    ShowLanguage(selectedFlagID);
    LanguageSelectionOK();
}

void MainMenuManager::LanguageSelectionOK() {
    world().prefs().SetInt(keys::LanguageSelectionT, 1);
}

// Does nothing without a sound handler, so going back still works in a scene that has no menu
// audio.
void MainMenuManager::PlayMenuMusic() {
    if (MMSoundHandler* sounds = MMSoundHandler::Instance.Get()) sounds->TriggerMMSound();
}

// One press goes back one step: levels to environments, environments to the main panel, main panel
// to the exit prompt. The first active panel decides and the rest are not looked at, so a single
// press cannot fall through two steps. With none of the four active, nothing happens.
void MainMenuManager::BtnOnBack() {
    // An unset panel counts as inactive and is not reported. A panel under an inactive parent does
    // not count either, even if it is switched on itself.
    auto active = [](const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); };
    if (active(mmPanel)) {
        menu::SetActive(*this, exitPanel, true, "exitPanel");
        menu::SetActive(*this, mmPanel, false, "mmPanel");
    } else if (active(envSelectionPanel)) {
        menu::SetActive(*this, envSelectionPanel, false, "envSelectionPanel");
        menu::SetActive(*this, mmPanel, true, "mmPanel");
        menu::SetActive(*this, btnSetting, true, "btnSetting");
    } else if (active(levelSelectionPanel)) {
        PlayMenuMusic();
        menu::SetActive(*this, levelSelectionPanel, false, "levelSelectionPanel");
        menu::SetActive(*this, envSelectionPanel, true, "envSelectionPanel");
        // The settings button goes with the main panel: it is switched on in the branches that
        // return there and off here.
        menu::SetActive(*this, btnSetting, false, "btnSetting");
    } else if (active(inventorySelectionPanel)) {
        PlayMenuMusic();
        menu::SetActive(*this, inventorySelectionPanel, false, "inventorySelectionPanel");
        menu::SetActive(*this, mmPanel, true, "mmPanel");
        menu::SetActive(*this, btnSetting, true, "btnSetting");
        // Leaving the inventory panel is the one step back that also changes the background.
        if (Image* bg = Required(*this, BG, "BG")) bg->overrideSprite = bgSprite;
    }
}

void MainMenuManager::OnGameQuit() {
    if (auto* app = world().GetService<Application>())
        app->Quit();
    else
        log().Error(Where(*this) + ": no platform Application service to quit");
}

void MainMenuManager::BtnRateUs() {
    store_links::Open(world(), settings_keys::rateUsLink, Where(*this));
}

void MainMenuManager::BtnMoreGame() {
    store_links::Open(world(), settings_keys::moreGamesLink, Where(*this));
}

}  // namespace ss
