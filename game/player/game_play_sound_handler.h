#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class AudioSource;
class Image;

// The level's sound manager: applies the sound setting, plays the music and the shared effects,
// and serves the HUD's sound button.
class GamePlaySoundHandler : public Behaviour {
public:
    static inline InstanceRef<GamePlaySoundHandler> Instance;

    static constexpr int kMissionFailedMusic = 2;
    static constexpr float kDeathCryLock = 1.0f;
    static constexpr float kCoinVolumeMin = 0.3f;
    static constexpr float kCoinVolumeMax = 0.8f;

    Ref<AudioSource> source;       // music, and the grenade throw
    Ref<AudioSource> otherSource;  // effects
    std::vector<AssetRef<AudioClip>> BGSoundsEffect;
    std::vector<AssetRef<AudioClip>> deathClip;
    AssetRef<AudioClip> plantingSound;
    AssetRef<AudioClip> explosionEffect;
    AssetRef<AudioClip> coinEffect;
    AssetRef<AudioClip> throwSoundEffect;
    Ref<Image> btnSoundImage;
    std::vector<AssetRef<Sprite>> OnOffSprites;  // [0] off, [1] on
    bool soundplay = false;                      // a death cry sounded less than a second ago

    void Awake() override;
    void OnEnable() override;

    void SetAllAudioSource(bool isActive);
    void BtnOnSoundClick();
    void TriggerBGSoundEffect(int soundID);
    void TriggerDeathSoundEffect();
    void soundplayafter();
    void PlayPlantingSound();
    void StopPlantingSound();
    void PlayExplosionEffect();
    void PlayRandomCoinEffect();
    void TriggerMissionFailedSoundEffect();
    void TriggerThrowEffectGrenade();

    // The level's sound manager (the object tagged "GP_SoundManager"); null with a content error
    // against `who` when there is none.
    static GamePlaySoundHandler* Find(const Component& who);

    static void Reflect(TypeBuilder<GamePlaySoundHandler>& t);

private:
    void SetSoundSprite(int index);
    AudioSource* Music();
    AudioSource* Effects();
    void PlayMusic(int soundID);
};

}  // namespace ss
