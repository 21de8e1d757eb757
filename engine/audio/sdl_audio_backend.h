#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/mixing_audio_backend.h"

namespace ss {

class Log;

// Plays voices on an SDL audio device. Mixing happens on the game's thread once a frame: the
// mix is queued ahead of the device by a short margin, so no callback thread touches game data.
// Without a device (none present, or SDL audio cannot start) the failure is logged and the
// backend carries on silently with the same voices.
class SdlAudioBackend : public MixingAudioBackend {
public:
    // `driver` picks an SDL audio driver by name ("dummy" for machines without sound); null lets
    // SDL choose.
    explicit SdlAudioBackend(Log& log, const char* driver = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return device_ ? "sdl" : "sdl (no device)"; }
    bool deviceOpen() const { return device_ != 0; }

    void Render(double unscaledDeltaTime) override;

private:
    Log& log_;
    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::vector<float> buffer_;
};

}  // namespace ss
