#pragma once
#include <map>
#include <memory>
#include <span>

#include "engine/audio/audio_backend.h"

namespace ss {

// Mixes voices into interleaved stereo float frames at one output rate: each voice is resampled
// by its clip's rate and its pitch (linear interpolation), scaled by its volume, and the sum is
// clamped to -1..1. A voice that is not looping leaves the mix when it runs out of data.
class Mixer {
public:
    explicit Mixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100) {}

    // 0 (no voice) without a clip.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop, double offset);
    void Stop(VoiceId voice) { voices_.erase(voice); }
    void SetVolume(VoiceId voice, float volume);
    void SetMute(VoiceId voice, bool mute);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    void SetPaused(VoiceId voice, bool paused);
    void Seek(VoiceId voice, double seconds);

    // Overwrites `out` (left, right, left, right...) with the next out.size() / 2 frames.
    void Mix(std::span<float> out);

    bool IsSounding(VoiceId voice) const { return voices_.count(voice) != 0; }
    size_t voiceCount() const { return voices_.size(); }
    int outputRate() const { return outputRate_; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool mute = false;
        bool paused = false;
        double position = 0;  // in clip frames
    };
    Voice* Get(VoiceId voice);
    // Adds the voice into `out`; false once it has run out.
    bool MixVoice(Voice& v, std::span<float> out) const;

    int outputRate_;
    std::map<VoiceId, Voice> voices_;  // ordered, so a mix adds up the same way every time
    VoiceId next_ = 1;
};

}  // namespace ss
