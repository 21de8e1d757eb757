#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class AsyncOperation;
class Image;
class Text;

// The main menu's controller: brings the menu up to date from the profile when the scene loads,
// and handles the settings, the back button, the store links and the choice of a level.
class MainMenuManager : public Behaviour {
public:
    static inline InstanceRef<MainMenuManager> Instance;
    static constexpr int kEnvUnlockProgress = 10;  // progress that opens the next environment
    static constexpr int kSelectionAd = 1;         // the interstitial of a chosen level
    static constexpr float kSelectedFlagScale = 1.5f;
    static constexpr float kFlagScale = 1.075269f;

    Ref<GameObject> loadingScreen;
    Ref<Image> progressionBar;
    Ref<GameObject> mmPanel;
    Ref<GameObject> envSelectionPanel;
    Ref<GameObject> levelSelectionPanel;
    Ref<GameObject> inventorySelectionPanel;
    int tempEnvID = 0;
    Ref<Text> currentTextTM;
    std::vector<Ref<Image>> btnSensivity;  // index = the sensitivity it selects
    Ref<GameObject> btnSetting;
    Ref<GameObject> exitPanel;
    Ref<Text> P_ProgressionCounter;
    Ref<Text> T_ProgressionCounter;
    Ref<Text> F_ProgressionCounter;
    std::vector<Color> color;  // 0 unselected, 1 selected sensitivity button
    Ref<Image> btnAutoFire;
    Ref<Image> btnSound;
    std::vector<AssetRef<Sprite>> onOffSprites;  // 0 off, 1 on
    Ref<GameObject> mmScreen;
    Ref<GameObject> inventoryScreen;
    Ref<GameObject> LanguageSelectionScreen;
    Ref<GameObject> env2_button;
    Ref<GameObject> env3_button;
    Ref<GameObject> env2_text;
    Ref<GameObject> env3_text;
    std::vector<AssetRef<Sprite>> flagsSprites;
    std::vector<std::string> flagsName;
    std::vector<Ref<GameObject>> btnFlags;  // index = language id
    int selectedFlagID = 0;
    Ref<Image> mmFlagImage;
    std::vector<Ref<GameObject>> selectedImage;
    Ref<Text> flagNameT;
    std::shared_ptr<AsyncOperation> asyncLoadLevel;
    Ref<Image> BG;
    AssetRef<Sprite> bgSprite;

    // Registers early, so the panels can read tempEnvID from their first activation.
    void Awake() override;
    // Brings every display up to date once all of the scene (the carry-over record, the ads, the
    // menu audio) is there.
    void Start() override;

    void OnEnvSelection(int ID);
    void GetClickLevelID(int levelID);
    void BtnGamePlaySwitch(int envID);
    // The menu loading routine for a scene by name.
    void LoadLevel(std::string sceneName);
    void TriggerAds(int adsID);
    void BtnOnSoundClick();
    void BtnOnAutoFireClick();
    void SensivityController(int temp);
    void OnSensivityClick(int temp);
    void BtnOnLanguageFlagClick(int flagID);
    void BtnOnFlagSelectedOK();
    void LanguageSelectionOK();
    void BtnOnBack();
    void OnGameQuit();
    void BtnRateUs();
    void BtnMoreGame();

    static void Reflect(TypeBuilder<MainMenuManager>& t);

private:
    void ShowProgress();
    void SetToggle(const Ref<Image>& button, bool on, const char* field);
    void ShowLanguage(int flagID);
    void PlayMenuMusic();
    bool AdsAllowed() const;
};

}  // namespace ss
