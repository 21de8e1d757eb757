#include "game/player/player_audio.h"

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss::player {

void SetAllAudioSource(World& world, bool mute) {
    for (AudioSource* s : SourcesPresent(world)) s->mute = mute;
}

}  // namespace ss::player
