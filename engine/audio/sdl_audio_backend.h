#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"

namespace ss {

class Log;

// Plays voices on an SDL audio device. Mixing happens on the game's thread once a frame: the
// mix is queued ahead of the device by a short margin, so no callback thread touches game data.
// Without a device (none present, or SDL audio cannot start) the failure is logged and the
// backend carries on silently with the same voices.
class SdlAudioBackend : public AudioBackend {
public:
    // `driver` picks an SDL audio driver by name ("dummy" for machines without sound); null lets
    // SDL choose.
    explicit SdlAudioBackend(Log& log, const char* driver = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return device_ ? "sdl" : "sdl (no device)"; }
    bool deviceOpen() const { return device_ != 0; }
    int outputRate() const { return mixer_.outputRate(); }
    size_t voiceCount() const { return mixer_.voiceCount(); }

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

    void Render(double unscaledDeltaTime) override;

private:
    Log& log_;
    Mixer mixer_{48000};
    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::vector<float> buffer_;
};

}  // namespace ss
