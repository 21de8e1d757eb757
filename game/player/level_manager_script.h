#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class AsyncOperation;
class AudioSource;
class Image;
class PainHud;
class Text;
class Toggle;

// The controller of a level's on-screen controls: fire mode, aim, crouch, reload, look
// sensitivity, the pause panel's sound toggle and pause, the headshot logo and a few one-shot
// sounds, the end screens' buttons, enemy animation and the dropped weapon pick-up.
class LevelManagerScript : public Behaviour {
public:
    static inline InstanceRef<LevelManagerScript> instance;

    static constexpr float kEnemyShotVolume = 0.2f;
    static constexpr float kHeadshotVolume = 0.6f;
    static constexpr float kHeadshotLogoSeconds = 0.8f;
    static constexpr float kEnemyAnimDelay = 2.0f;

    Ref<AudioSource> source;
    Ref<GameObject> headshot;
    AssetRef<AudioClip> headshotSoundEffect;
    AssetRef<AudioClip> explosionClip;
    std::vector<AssetRef<AudioClip>> fireEffects;
    AssetRef<AudioClip> btnClick;
    Ref<GameObject> btnFire;
    bool isAutoFiring = false;
    bool isZoom = false;
    bool isCrouch = false;
    Ref<PainHud> painHud;
    Ref<Toggle> pauseSoundToggle;
    Ref<GameObject> toggleCheckMark;
    Ref<GameObject> tutorialScreen;
    Ref<Image> btnAutoFireImage;
    std::vector<AssetRef<Sprite>> OnOffSprites;  // [0] off, [1] on
    std::vector<Ref<Image>> btnSensivity;        // index = the level it selects
    std::vector<Color> color;                    // [0] unselected, [1] selected
    Ref<GameObject> weaponPickUp;
    Ref<GameObject> weaponPickHolder;
    Ref<Text> equipName;
    Ref<GameObject> loadingScreen;
    std::shared_ptr<AsyncOperation> asyncLoadLevel;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Fire mode.
    void BtnOnAutoFireClick();
    void BtnModeChanger();
    void SwitchToTapFire();
    void SwitchToAutoFire();
    // Aim, crouch, reload.
    void ISZoom();
    void OutFocus();
    void IsCrouchPlayer();
    void IsWeaponReload();
    // Settings and pause.
    void OnSensivityClick(int temp);
    void OnSoundToggle(GameObject* t);
    void RevertTime();
    void SetGUIStatus(bool isActive);
    void StopAllAudioSource();
    // Sounds and the headshot logo.
    void TriggerFireSound();
    void Headshot();
    void DisableHeadshotLogo();
    void PlayExplosionSoundEffect();
    void PlyOnClickSound();
    // End screens.
    void BtnNextLevel();
    void BtnOnNewWeaponOK();
    // Enemy animation.
    void StartEnemyAnim();
    void EnablingEnemyAnimation();
    void StopEnemyAnimationScript(bool toSet);
    void TriggerAds(int adsID);
    void EnablingWeaponPickUp(GameObject* pos);
    // The level loader; the empty name reloads the scene now open.
    void LoadSceneWithName(const std::string& name);
    Routine LoadLevel(std::string name);
    void StartLoadLevel(std::string name) { StartCoroutine(LoadLevel(std::move(name))); }

    static void Reflect(TypeBuilder<LevelManagerScript>& t);

private:
    void SetAutoFireSprite(int index);
    // Colours the sensitivity buttons for `step`, selected or not; writes nothing.
    void ShowSensitivityStep(int step);
    void ApplyFireMode(bool autoFire);
    void PlayOnce(const AssetRef<AudioClip>& clip, float volume, const char* what);
};

}  // namespace ss
