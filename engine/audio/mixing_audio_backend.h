#pragma once
#include <memory>

#include "engine/audio/mixer.h"

namespace ss {

// A backend whose voices are the voices of one Mixer; what it does with the mix (a device, a
// file) is its Render.
class MixingAudioBackend : public AudioBackend {
public:
    explicit MixingAudioBackend(int outputRate) : mixer_(outputRate) {}

    VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                  double offset = 0) override {
        return mixer_.Start(std::move(clip), volume, pitch, loop, offset);
    }
    void Stop(VoiceId voice) override { mixer_.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { mixer_.SetVolume(voice, volume); }
    void SetMute(VoiceId voice, bool mute) override { mixer_.SetMute(voice, mute); }
    void SetPitch(VoiceId voice, float pitch) override { mixer_.SetPitch(voice, pitch); }
    void SetLoop(VoiceId voice, bool loop) override { mixer_.SetLoop(voice, loop); }
    void SetPaused(VoiceId voice, bool paused) override { mixer_.SetPaused(voice, paused); }
    void Seek(VoiceId voice, double seconds) override { mixer_.Seek(voice, seconds); }

    int outputRate() const { return mixer_.outputRate(); }
    size_t voiceCount() const { return mixer_.voiceCount(); }

protected:
    Mixer mixer_;
};

}  // namespace ss
