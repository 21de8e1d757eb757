#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/mixing_audio_backend.h"

namespace ss {

class Log;

// Mixes voices with the same mixer the SDL backend uses and writes the mix to a WAV file
// (stereo, 16-bit, 48 kHz) instead of a device: each frame adds exactly the samples of the frame's
// unscaled time, so the file's clock is the game's. Tests and users measure what a run played.
class WavAudioBackend : public MixingAudioBackend {
public:
    static constexpr int kRate = 48000;
    // A file that cannot be written is logged and the backend carries on without it.
    WavAudioBackend(const std::filesystem::path& file, Log& log);
    ~WavAudioBackend() override;
    WavAudioBackend(const WavAudioBackend&) = delete;
    WavAudioBackend& operator=(const WavAudioBackend&) = delete;

    const char* name() const override { return "wav"; }
    bool writing() const { return out_.is_open(); }
    uint64_t framesWritten() const { return frames_; }

    void Render(double unscaledDeltaTime) override;

private:
    void WriteHeader();
    Log& log_;
    std::filesystem::path file_;
    std::ofstream out_;
    double owed_ = 0;  // fractional frames carried to the next render
    uint64_t frames_ = 0;
    std::vector<float> buffer_;
    std::vector<int16_t> pcm_;
};

}  // namespace ss
