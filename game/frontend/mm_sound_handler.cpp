/*
 * Plays the menu's music and clicks through one audio source and applies the stored sound setting
 * to all sources of the scene. Awake stores the first-time default, publishes Instance and finds
 * the source; OnEnable then reads the setting and mutes or unmutes.
 */
#include "game/frontend/mm_sound_handler.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/store/profile_store.h"
#include "game/frontend/menu_content.h"
#include "game/profile/profile_keys.h"

namespace ss {

void MMSoundHandler::Reflect(TypeBuilder<MMSoundHandler>& t) {
    t.Field("clips", &MMSoundHandler::clips)
        .Field("clickClip", &MMSoundHandler::clickClip)
        .Method("TriggerMMSound", &MMSoundHandler::TriggerMMSound)
        .Method("TriggerLSSound", &MMSoundHandler::TriggerLSSound)
        .Method("TriggerGSSound", &MMSoundHandler::TriggerGSSound)
        .Method("TriggerClickSoundEffect", &MMSoundHandler::TriggerClickSoundEffect)
        .Method("SetAllAudioSource", &MMSoundHandler::SetAllAudioSource);
}

void MMSoundHandler::Awake() {
    ProfileStore& prefs = world().prefs();
    // SoundInitialize marks that the default was written once. Without it, a player's stored 0 for
    // isSound would be turned back to 1 at the next start.
    if (prefs.GetInt(keys::SoundInitialize) == 0) {
        prefs.SetInt(keys::isSound, 1);
        prefs.SetInt(keys::SoundInitialize, 1);
    }
    Instance = this;
    source = GetComponent<AudioSource>();
    if (!source) ReportUnset(*this, "source (an AudioSource on this object)");
}

void MMSoundHandler::OnEnable() {
    // Only the two stored values mean anything; another leaves the sources as they are.
    switch (world().prefs().GetInt(keys::isSound)) {
        case 0:
            MuteAll(world(), true);
            break;
        case 1:
            MuteAll(world(), false);
            break;
        default:
            break;
    }
}

void MMSoundHandler::MuteAll(World& world, bool mute) {
    for (AudioSource* s : AudioSystem::AllSources(world, /*includeInactive*/ true)) s->mute = mute;
}

// Replaces the source's clip, so a new track takes the place of the one before. Without a clip or
// a source the current music is left alone.
void MMSoundHandler::PlayMusic(int index) {
    const AssetRef<AudioClip>* clip = At(*this, clips, index, "clips");
    AudioSource* s = source.Get();
    if (!clip || !s) return;
    s->clip = *clip;
    s->Play();
}

void MMSoundHandler::TriggerClickSoundEffect(int clickID) {
    const AssetRef<AudioClip>* clip = At(*this, clickClip, clickID, "clickClip");
    // PlayOneShot leaves the source's clip untouched, so the music goes on under the click.
    if (AudioSource* s = source.Get(); clip && s) s->PlayOneShot(*clip);
}

}  // namespace ss
