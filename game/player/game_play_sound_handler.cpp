/*
 * Plays the level's music and shared effects through two audio sources, and keeps the stored sound
 * setting, the button's picture and the scene's sources in step. Awake takes the music source from
 * this object and publishes the instance; OnEnable applies the stored setting, and BtnOnSoundClick
 * changes it later. Effects go through otherSource, while music and the grenade throw go through
 * source. The playing methods fetch their source through Music or Effects and play nothing when it
 * is missing.
 */
#include "game/player/game_play_sound_handler.h"

#include "engine/audio/audio_source.h"
#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "game/player/player_audio.h"
#include "game/player/player_links.h"
#include "game/profile/profile_keys.h"

namespace ss {

void GamePlaySoundHandler::Reflect(TypeBuilder<GamePlaySoundHandler>& t) {
    t.Field("otherSource", &GamePlaySoundHandler::otherSource)
        .Field("BGSoundsEffect", &GamePlaySoundHandler::BGSoundsEffect)
        .Field("deathClip", &GamePlaySoundHandler::deathClip)
        .Field("plantingSound", &GamePlaySoundHandler::plantingSound)
        .Field("explosionEffect", &GamePlaySoundHandler::explosionEffect)
        .Field("coinEffect", &GamePlaySoundHandler::coinEffect)
        .Field("throwSoundEffect", &GamePlaySoundHandler::throwSoundEffect)
        .Field("btnSoundImage", &GamePlaySoundHandler::btnSoundImage)
        .Field("OnOffSprites", &GamePlaySoundHandler::OnOffSprites)
        .Field("soundplay", &GamePlaySoundHandler::soundplay)
        .Method("SetAllAudioSource", &GamePlaySoundHandler::SetAllAudioSource)
        .Method("BtnOnSoundClick", &GamePlaySoundHandler::BtnOnSoundClick)
        .Method("TriggerBGSoundEffect", &GamePlaySoundHandler::TriggerBGSoundEffect)
        .Method("TriggerDeathSoundEffect", &GamePlaySoundHandler::TriggerDeathSoundEffect)
        .Method("soundplayafter", &GamePlaySoundHandler::soundplayafter)
        .Method("PlayPlantingSound", &GamePlaySoundHandler::PlayPlantingSound)
        .Method("StopPlantingSound", &GamePlaySoundHandler::StopPlantingSound)
        .Method("PlayExplosionEffect", &GamePlaySoundHandler::PlayExplosionEffect)
        .Method("PlayRandomCoinEffect", &GamePlaySoundHandler::PlayRandomCoinEffect)
        .Method("TriggerMissionFailedSoundEffect", &GamePlaySoundHandler::TriggerMissionFailedSoundEffect)
        .Method("TriggerThrowEffectGrenade", &GamePlaySoundHandler::TriggerThrowEffectGrenade);
    // Awake fills source, so it is exposed for reading only.
    t.ReadOnly("source", &GamePlaySoundHandler::source);
}

GamePlaySoundHandler* GamePlaySoundHandler::Find(const Component& who) {
    return FindTagged<GamePlaySoundHandler>(who, tags::GP_SoundManager, "GamePlaySoundHandler");
}

void GamePlaySoundHandler::Awake() {
    Instance = this;
    source = GetComponent<AudioSource>();
}

// Every level load applies the stored setting to the sources the scene starts with.
void GamePlaySoundHandler::OnEnable() {
    // The flag passed is the reverse of the setting: 1 passes false and shows picture 1, 0 passes
    // true and shows picture 0. Another value changes neither the sources nor the picture.
    int stored = world().prefs().GetInt(keys::isSound);
    if (stored == 1) {
        SetAllAudioSource(false);
        SetSoundSprite(1);
    } else if (stored == 0) {
        SetAllAudioSource(true);
        SetSoundSprite(0);
    }
}

void GamePlaySoundHandler::SetAllAudioSource(bool isActive) {
    player::SetAllAudioSource(world(), isActive);
}

void GamePlaySoundHandler::SetSoundSprite(int index) {
    Image* image = Required(*this, btnSoundImage, "btnSoundImage");
    const AssetRef<Sprite>* sprite = At(*this, OnOffSprites, index, "OnOffSprites");
    if (image && sprite) image->sprite = *sprite;
}

// Unlike in OnEnable, any non-zero setting counts as on here, so a stored 2 becomes 0 at the first
// click and 1 at the next.
void GamePlaySoundHandler::BtnOnSoundClick() {
    ProfileStore& prefs = world().prefs();
    if (prefs.GetInt(keys::isSound) != 0) {
        prefs.SetInt(keys::isSound, 0);
        SetAllAudioSource(true);
        SetSoundSprite(0);
    } else {
        prefs.SetInt(keys::isSound, 1);
        SetAllAudioSource(false);
        SetSoundSprite(1);
    }
}

AudioSource* GamePlaySoundHandler::Music() {
    return Required(*this, source, "source (an AudioSource on this object)");
}
AudioSource* GamePlaySoundHandler::Effects() {
    return Required(*this, otherSource, "otherSource");
}

// Both lookups run before the test, so a missing source does not keep the clip from being looked
// up. The clip has to be set before Play, which starts what the source holds.
void GamePlaySoundHandler::PlayMusic(int soundID) {
    AudioSource* music = Music();
    const AssetRef<AudioClip>* clip = At(*this, BGSoundsEffect, soundID, "BGSoundsEffect");
    if (!music || !clip) return;
    music->clip = *clip;
    music->Play();
}

void GamePlaySoundHandler::TriggerBGSoundEffect(int soundID) {
    PlayMusic(soundID);
}

void GamePlaySoundHandler::TriggerMissionFailedSoundEffect() {
    // The failure music is heard even with the sound switched off.
    if (AudioSource* music = Music()) music->mute = false;
    // This is entry 2 of BGSoundsEffect, so that list needs at least three clips.
    PlayMusic(kMissionFailedMusic);
}

// A cry that could not be played leaves the lock open, so the next death tries again at once.
void GamePlaySoundHandler::TriggerDeathSoundEffect() {
    if (soundplay) return;
    AudioSource* effects = Effects();
    int pick = random().Range(0, static_cast<int>(deathClip.size()));
    const AssetRef<AudioClip>* clip = At(*this, deathClip, pick, "deathClip");
    if (!effects || !clip || !RequiredAsset(*this, *clip, "deathClip entry")) return;
    effects->PlayOneShot(*clip);
    // However many die together, one cry a second.
    soundplay = true;
    // The string is the name under which Reflect registers soundplayafter, which reopens the lock
    // kDeathCryLock later.
    Invoke("soundplayafter", kDeathCryLock);
}

void GamePlaySoundHandler::soundplayafter() {
    soundplay = false;
}

void GamePlaySoundHandler::PlayPlantingSound() {
    AudioSource* effects = Effects();
    if (!effects) return;
    // The looped sound needs the source's own clip rather than a one-shot, and it runs until
    // StopPlantingSound.
    effects->clip = plantingSound;
    effects->Play();
    effects->loop = true;
}

void GamePlaySoundHandler::StopPlantingSound() {
    if (AudioSource* effects = Effects()) {
        effects->Stop();
        // Loop is cleared so that a later Play on this shared source does not repeat endlessly.
        effects->loop = false;
    }
}

void GamePlaySoundHandler::PlayExplosionEffect() {
    if (AudioSource* effects = Effects(); effects && RequiredAsset(*this, explosionEffect, "explosionEffect"))
        effects->PlayOneShot(explosionEffect);
}

void GamePlaySoundHandler::PlayRandomCoinEffect() {
    // Each coin gets its own random volume between 0.3 and 0.8.
    if (AudioSource* effects = Effects(); effects && RequiredAsset(*this, coinEffect, "coinEffect"))
        effects->PlayOneShot(coinEffect, random().Range(kCoinVolumeMin, kCoinVolumeMax));
}

void GamePlaySoundHandler::TriggerThrowEffectGrenade() {
    // The throw shares the music source, but as a one-shot, so the music clip stays in place.
    if (AudioSource* music = Music(); music && RequiredAsset(*this, throwSoundEffect, "throwSoundEffect"))
        music->PlayOneShot(throwSoundEffect, 1);
    log().Info("Trigger Throw Effect");
}

}  // namespace ss
