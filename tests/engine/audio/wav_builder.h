#pragma once
// Writes small WAV files for tests, with knobs to break them in the ways real files break.
#include <cstdint>
#include <string>
#include <vector>

namespace ss::test {

struct WavSpec {
    uint16_t format = 1;  // PCM
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t rate = 8000;
    std::vector<int> samples;  // as stored: 0..255 for 8-bit, signed for 16-bit
    std::string riff = "RIFF";
    bool withFormat = true;
    bool withData = true;
    std::string chunkBeforeData;  // an extra chunk's body (odd sizes get their pad byte)
    int dataSizeExtra = 0;        // claims this many more data bytes than there are
};

inline void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

inline std::string MakeWav(const WavSpec& w) {
    std::string body = "WAVE";
    if (w.withFormat) {
        body += "fmt ";
        PutU32(body, 16);
        PutU16(body, w.format);
        PutU16(body, w.channels);
        PutU32(body, w.rate);
        PutU32(body, w.rate * w.channels * w.bits / 8);
        PutU16(body, static_cast<uint16_t>(w.channels * w.bits / 8));
        PutU16(body, w.bits);
    }
    if (!w.chunkBeforeData.empty()) {
        body += "LIST";
        PutU32(body, static_cast<uint32_t>(w.chunkBeforeData.size()));
        body += w.chunkBeforeData;
        if (w.chunkBeforeData.size() % 2) body += '\0';
    }
    if (w.withData) {
        std::string data;
        for (int s : w.samples) {
            if (w.bits == 8)
                data += static_cast<char>(s & 0xFF);
            else
                PutU16(data, static_cast<uint16_t>(s));
        }
        body += "data";
        PutU32(body, static_cast<uint32_t>(static_cast<int>(data.size()) + w.dataSizeExtra));
        body += data;
    }
    std::string out = w.riff;
    PutU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// A mono 16-bit clip of `seconds` at 8000 Hz.
inline std::string SilentWav(double seconds) {
    WavSpec w;
    w.samples.assign(static_cast<size_t>(seconds * 8000), 0);
    return MakeWav(w);
}

}  // namespace ss::test
