/*
 * Collects the audio sources present into a reused list and sets each one's mute flag, without
 * stopping its playback.
 */
#include "game/player/player_audio.h"

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss::player {

void SetAllAudioSource(World& world, bool mute) {
    thread_local std::vector<AudioSource*> sources;  // memory kept between calls
    SourcesPresent(world, sources);
    for (AudioSource* s : sources) s->mute = mute;
    sources.clear();
}

}  // namespace ss::player
