#include "engine/audio/silent_audio_backend.h"

#include "engine/audio/audio_clip.h"

namespace ss {

VoiceId SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                                  double offset) {
    VoiceId id = next_++;
    if (clip) {
        const std::string_view name = AudioClip::NameOf(clip->path);
        auto it = startsByClip_.find(name);
        if (it == startsByClip_.end()) it = startsByClip_.emplace(std::string(name), 0).first;
        ++it->second;
    }
    Voice voice{std::move(clip), volume, pitch, loop, false, false, offset};
    if (spareVoices_.empty()) {
        voices_.emplace(id, std::move(voice));
    } else {
        auto node = std::move(spareVoices_.back());
        spareVoices_.pop_back();
        node.key() = id;
        node.mapped() = std::move(voice);
        voices_.insert(std::move(node));
    }
    ++starts_;
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    auto node = voices_.extract(voice);
    if (node.empty()) return;
    ++stops_;
    node.mapped().clip.reset();  // the clip is not held by a stopped voice
    spareVoices_.push_back(std::move(node));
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
