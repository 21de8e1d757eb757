/*
 * Turns elapsed game time into PCM samples in a file. Each Render converts seconds to whole
 * frames, has the mixer fill them, appends them as 16-bit values and refreshes the header. Whether
 * the file is open decides if anything is written: after a failed open or write, later calls still
 * mix but skip the output.
 */
#include "engine/audio/wav_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ss {

namespace {

void Put32(std::ofstream& o, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    o.write(b, 4);
}
void Put16(std::ofstream& o, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    o.write(b, 2);
}

}  // namespace

WavAudioBackend::WavAudioBackend(const std::filesystem::path& file, Log& log)
    : MixingAudioBackend(kRate), log_(log), file_(file) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        log_.Error("audio: cannot write " + file.string() + "; the mix is not recorded");
        return;
    }
    WriteHeader();
    log_.Info("audio: writing the mix to " + file.string());
}

WavAudioBackend::~WavAudioBackend() {
    if (!out_.is_open()) return;
    WriteHeader();
    out_.close();
    if (!out_) log_.Error("audio: could not finish " + file_.string());
}

// The sizes are rewritten after every render, so a run that is killed still leaves a whole file.
void WavAudioBackend::WriteHeader() {
    // A stereo 16-bit frame takes 4 bytes. The cap keeps 36 + data, the RIFF size, from wrapping
    // past 32 bits.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(frames_ * 4, 0xFFFFFFFFu - 36));
    out_.seekp(0);
    out_.write("RIFF", 4);
    Put32(out_, 36 + data);
    out_.write("WAVEfmt ", 8);
    Put32(out_, 16);
    Put16(out_, 1);  // PCM
    Put16(out_, 2);
    Put32(out_, kRate);
    Put32(out_, kRate * 4);
    Put16(out_, 4);
    Put16(out_, 16);
    out_.write("data", 4);
    Put32(out_, data);
    // Back to the end, or the next samples would overwrite those right after the header.
    out_.seekp(0, std::ios::end);
}

void WavAudioBackend::Render(double unscaledDeltaTime) {
    if (!(unscaledDeltaTime > 0)) return;
    owed_ += unscaledDeltaTime * kRate;
    // At 0.0101 s a call, 484.8 frames give 484 now and carry 0.8; the next call has 485.6 and
    // gives 485.
    const auto frames = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(frames);
    if (frames == 0) return;
    buffer_.resize(frames * 2);
    mixer_.Mix(buffer_);
    frames_ += frames;
    if (!out_.is_open()) return;
    pcm_.resize(buffer_.size());
    // Clamping comes first because a loud mix can pass 1: 2.0 would scale to 65534, which an
    // int16_t cannot hold.
    for (size_t i = 0; i < buffer_.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(buffer_[i], -1.0f, 1.0f) * 32767.0f));
    out_.write(reinterpret_cast<const char*>(pcm_.data()), static_cast<std::streamsize>(pcm_.size() * 2));
    WriteHeader();
    if (!out_) {
        log_.Error("audio: writing " + file_.string() + " failed; the mix is no longer recorded");
        out_.close();
    }
}

}  // namespace ss
