#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace ss {

// Sound data: 16-bit samples, interleaved when there are two channels.
class AudioClip : public Asset {
public:
    int channels = 1;           // 1 or 2
    int frequency = 44100;      // frames per second
    std::vector<int16_t> data;  // frames × channels

    int samples() const { return channels > 0 ? static_cast<int>(data.size()) / channels : 0; }  // frames
    float length() const {
        return frequency > 0 ? static_cast<float>(samples()) / frequency : 0.0f;
    }                          // seconds
    std::string name() const;  // the file name without its extension
    // The same for any content path, without building a path object (no allocation).
    static std::string_view NameOf(std::string_view path);

    // A clip made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> data, int channels, int frequency);
};

// Reads a RIFF/WAVE file of 8 or 16-bit PCM, mono or stereo. `label` starts every message
// ("audio/coin.wav: ..."). Throws ContentError.
std::shared_ptr<AudioClip> ParseWav(std::span<const std::byte> bytes, std::string_view label);
std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string_view label);

}  // namespace ss
