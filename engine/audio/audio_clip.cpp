/*
 * Turns WAV bytes into an AudioClip of 16-bit samples. LoadWavFile reads the whole file into
 * memory and passes it to ParseWav, which walks the chunks through a little-endian reader, checks
 * the format, converts the samples and hands them to FromSamples. Malformed or unsupported input
 * ends in a ContentError that starts with the caller's label, so no half-filled clip is returned.
 * NameOf works on the path text alone and needs no sample data.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/scene/assets.h"

namespace ss {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Holds views only, so the bytes and the label must outlive it. U16 and U32 check their range
// through Need and throw when it runs out; U8 checks nothing, so its callers must have proved the
// range first.
class Bytes {
public:
    Bytes(std::span<const std::byte> b, std::string_view label) : b_(b), label_(label) {}
    size_t size() const { return b_.size(); }
    uint16_t U16(size_t at) const {
        Need(at, 2);
        return static_cast<uint16_t>(U8(at) | U8(at + 1) << 8);
    }
    uint32_t U32(size_t at) const {
        Need(at, 4);
        return static_cast<uint32_t>(U8(at)) | static_cast<uint32_t>(U8(at + 1)) << 8 |
               static_cast<uint32_t>(U8(at + 2)) << 16 | static_cast<uint32_t>(U8(at + 3)) << 24;
    }
    // A tag that would reach past the end is a mismatch, not an error. The array has five chars
    // because of the literal's terminator, which is not compared.
    bool Tag(size_t at, const char (&tag)[5]) const {
        return at + 4 <= b_.size() && std::memcmp(b_.data() + at, tag, 4) == 0;
    }
    std::string TagText(size_t at) const {
        std::string s;
        for (size_t i = at; i < at + 4 && i < b_.size(); ++i) {
            char c = static_cast<char>(b_[i]);
            s += (c >= 32 && c < 127) ? c : '?';
        }
        return s;
    }
    uint8_t U8(size_t at) const { return static_cast<uint8_t>(b_[at]); }
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError(std::string(label_) + ": " + what);
    }
    void Need(size_t at, size_t n) const {
        if (at + n > b_.size()) Fail("the file ends early (truncated WAV)");
    }

private:
    std::span<const std::byte> b_;
    std::string_view label_;
};

}  // namespace

std::string AudioClip::name() const {
    return std::string(NameOf(path));
}

std::string_view AudioClip::NameOf(std::string_view path) {
    // As std::filesystem's stem: the last name, less its last extension; a name that only starts
    // with a dot (".wav"), "." and ".." are kept whole.
    const size_t slash = path.find_last_of('/');
    // The result is a view into `path` and lives no longer than that text. "audio/coin.low.wav"
    // gives "coin.low".
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (file == "." || file == "..") return file;
    const size_t dot = file.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

// Takes over the samples without checking them against `channels` or `frequency`; ParseWav has
// done so before it calls.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> data, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->frequency = frequency;
    clip->data = std::move(data);
    return clip;
}

std::shared_ptr<AudioClip> ParseWav(std::span<const std::byte> bytes, std::string_view label) {
    Bytes b(bytes, label);
    if (b.size() < 12 || !b.Tag(0, "RIFF") || !b.Tag(8, "WAVE"))
        b.Fail("not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t dataAt = 0, dataSize = 0;
    bool haveData = false;
    // A chunk header is 8 bytes, a tag and a size, so a shorter tail ends the walk quietly.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = b.U32(at + 4);
        size_t body = at + 8;
        if (b.Tag(at, "fmt ")) {
            if (size < 16) b.Fail("the fmt chunk is too short");
            // Proves the whole chunk is present before its fields are read.
            b.Need(body, size);
            uint16_t format = b.U16(body);
            channels = b.U16(body + 2);
            rate = b.U32(body + 4);
            blockAlign = b.U16(body + 12);
            bits = b.U16(body + 14);
            // The extensible form keeps the real format code in its sub-format, which lies beyond
            // the 16 bytes checked above.
            if (format == kFormatExtensible) {
                if (size < 40) b.Fail("the extensible fmt chunk is too short");
                format = b.U16(body + 24);  // first two bytes of the sub-format GUID
            }
            if (format != kFormatPcm)
                b.Fail("unsupported sample format " + std::to_string(format) + " (only PCM is read)");
            haveFormat = true;
        } else if (b.Tag(at, "data")) {
            if (body + size > b.size())
                b.Fail("the data chunk runs past the end of the file (truncated WAV)");
            dataAt = body;
            dataSize = size;
            haveData = true;
            // The walk ends at the first data chunk, so a fmt chunk placed after it is not seen.
            break;
        }
        // Unknown chunks are skipped here too. A chunk at 12 with size 5 puts the next one at 12 +
        // 8 + 5 + 1 = 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) b.Fail("no fmt chunk before the sound data");
    if (!haveData) b.Fail("no data chunk");
    if (channels != 1 && channels != 2)
        b.Fail("unsupported channel count " + std::to_string(channels) + " (mono or stereo only)");
    if (bits != 8 && bits != 16)
        b.Fail("unsupported sample size " + std::to_string(bits) + " bits (8 or 16 only)");
    if (rate == 0) b.Fail("the sample rate is 0");
    // With channels and bits already limited, this also proves blockAlign is not 0 before the
    // division below. 16-bit stereo needs 2 * 16 / 8 = 4.
    if (blockAlign != channels * bits / 8)
        b.Fail("the block size " + std::to_string(blockAlign) + " does not match " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");

    const size_t bytesPerSample = bits / 8;
    // Counts samples, not frames: 10 bytes of 16-bit stereo give 10 / 4 = 2 whole frames, so 4
    // samples.
    const size_t count = dataSize / blockAlign * channels;  // a partial last frame is dropped
    std::vector<int16_t> data(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = dataAt + i * bytesPerSample;
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512. 16-bit samples are already signed and keep their bits.
        data[i] = bits == 8 ? static_cast<int16_t>((b.U8(at) - 128) * 256) : static_cast<int16_t>(b.U16(at));
    }
    return AudioClip::FromSamples(std::move(data), channels, static_cast<int>(rate));
}

std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file, std::string_view label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(std::string(label) + ": file not found");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError(std::string(label) + ": could not be read");
    return ParseWav(std::as_bytes(std::span<const char>(raw)), label);
}

}  // namespace ss
