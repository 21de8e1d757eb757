#include "game/player/voice_over_handler.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "game/player/player_links.h"

namespace ss {

void VoiceOverHandler::Reflect(TypeBuilder<VoiceOverHandler>& t) {
    // The round's state is the handler's own, not content: a round that could never complete
    // would keep the draw below from ending.
    t.Field("voiceOvers", &VoiceOverHandler::voiceOvers)
        .Method("PlayRandomVoiceOver", &VoiceOverHandler::PlayRandomVoiceOver);
}

void VoiceOverHandler::Awake() {
    if (VoiceOverHandler* other = instance.Get(); other && other != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    source = GetComponent<AudioSource>();
    if (!source) log().ContentError(Where(*this), "no AudioSource on this object");
}

void VoiceOverHandler::PlayRandomVoiceOver() {
    const int count = static_cast<int>(voiceOvers.size());
    AudioSource* s = source.Get();
    if (count == 0 || !s) return;
    // One clip can never differ from the last one played: it plays whenever the source is quiet.
    if (count == 1) {
        if (!s->isPlaying()) PlayClip(0);
        return;
    }
    int r = 0;
    do {
        if (static_cast<int>(previous.size()) == count) previous.clear();
        r = random().Range(0, count);
    } while (std::find(previous.begin(), previous.end(), r) != previous.end() || r == lastPlayedR);
    // A death over a voice-over still playing is silent, and the draw does not count.
    if (s->isPlaying()) return;
    PlayClip(r);
}

void VoiceOverHandler::PlayClip(int index) {
    const AssetRef<AudioClip>& clip = voiceOvers[static_cast<size_t>(index)];
    if (!RequiredAsset(*this, clip, "voiceOvers entry")) return;
    source->PlayOneShot(clip);
    if (static_cast<int>(previous.size()) == static_cast<int>(voiceOvers.size())) previous.clear();
    previous.push_back(index);
    lastPlayedR = index;
}

}  // namespace ss
