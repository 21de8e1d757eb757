#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace ss {

// A sound the backend is making; 0 is never a voice.
using VoiceId = uint32_t;

// Where sources send their sound. Timing is kept by the sources in game time, so a backend only
// makes (or does not make) the noise: it is told when a voice starts, stops and changes.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts `clip` `offset` seconds in; volume 0..1, pitch scales speed (negative plays backwards).
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop,
                          double offset = 0) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetMute(VoiceId voice, bool mute) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Seek(VoiceId voice, double seconds) = 0;

    // Once a frame after the sources have been updated (a device backend mixes here).
    virtual void Render(double /*unscaledDeltaTime*/) {}
};

}  // namespace ss
