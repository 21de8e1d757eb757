#include "engine/audio/silent_audio_backend.h"

#include "engine/audio/audio_clip.h"

namespace ss {

VoiceId SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                                  double offset) {
    VoiceId id = next_++;
    if (clip) ++startsByClip_[clip->name()];
    voices_[id] = Voice{std::move(clip), volume, pitch, loop, false, false, offset};
    ++starts_;
    return id;
}

int SilentAudioBackend::StartsOf(std::string_view clipName) const {
    auto it = startsByClip_.find(clipName);
    return it == startsByClip_.end() ? 0 : it->second;
}

SilentAudioBackend::Voice* SilentAudioBackend::Get(VoiceId voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Get(voice)) v->volume = volume;
}
void SilentAudioBackend::SetMute(VoiceId voice, bool mute) {
    if (Voice* v = Get(voice)) v->mute = mute;
}
void SilentAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) v->pitch = pitch;
}
void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) v->loop = loop;
}
void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Get(voice)) v->paused = paused;
}
void SilentAudioBackend::Seek(VoiceId voice, double seconds) {
    if (Voice* v = Get(voice)) v->offset = seconds;
}

}  // namespace ss
