/*
 * Awake looks up the audio source on its own object, then Start sets a repeating call that plays
 * it.
 */
#include "game/player/play_this_sound.h"

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss {

void PlayThisSound::Reflect(TypeBuilder<PlayThisSound>& t) {
    t.Field("duratin", &PlayThisSound::duratin)
        .Field("repeatTime", &PlayThisSound::repeatTime)
        .Method("SoundDelay", &PlayThisSound::SoundDelay);
}

void PlayThisSound::Awake() {
    audioSource = GetComponent<AudioSource>();
    if (!audioSource) log().ContentError(Where(*this), "no AudioSource on this object");
}

void PlayThisSound::Start() {
    // With `duratin` 2 and `repeatTime` 5, it plays at about 2, 7 and 12 seconds.
    InvokeRepeating("SoundDelay", duratin, repeatTime);
}

void PlayThisSound::SoundDelay() {
    // Silent when there is no source, since Awake has already reported it once.
    if (AudioSource* s = audioSource.Get()) s->Play();
}

}  // namespace ss
