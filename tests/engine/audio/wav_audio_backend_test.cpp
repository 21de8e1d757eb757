// The WAV backend: the same mix as the device gets, on the game's clock, in a file others can read.
#include "engine/audio/wav_audio_backend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

std::shared_ptr<AudioClip> Tone(int frames, int16_t level, int rate) {
    std::vector<int16_t> d(static_cast<size_t>(frames));
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<int16_t>(i % 40 < 20 ? level : -level);
    return AudioClip::FromSamples(std::move(d), 1, rate);
}

std::shared_ptr<AudioClip> ReadBack(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(std::as_bytes(std::span(bytes.data(), bytes.size())), "mix.wav");
}

TEST(WavAudioBackendTest, WritesTheMixersOwnSamplesOnTheGameClock) {
    test::TempDir dir;
    Log log;
    // Half a second in frames of 1/60 s: a clip of 0.25 s at 22050 Hz from the start, another
    // started 0.3 s in; the reference is the device's mixer fed the same frames.
    auto a = Tone(22050 / 4, 12000, 22050), b = Tone(4800, 9000, 48000);
    Mixer reference(WavAudioBackend::kRate);
    std::vector<float> expected;
    {
        WavAudioBackend wav(dir / "mix.wav", log);
        ASSERT_TRUE(wav.writing());
        wav.Start(a, 0.8f, 1, false);
        reference.Start(a, 0.8f, 1, false, 0);
        for (int frame = 0; frame < 30; ++frame) {
            if (frame == 18) {
                wav.Start(b, 0.5f, 1.5f, false);
                reference.Start(b, 0.5f, 1.5f, false, 0);
            }
            wav.Render(1.0 / 60);
            // 800 frames each, as 48000 / 60 comes out whole.
            std::vector<float> chunk(800 * 2);
            reference.Mix(chunk);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(wav.framesWritten(), 24000u);
    }
    auto clip = ReadBack(dir / "mix.wav");
    ASSERT_EQ(clip->channels, 2);
    ASSERT_EQ(clip->frequency, 48000);
    ASSERT_EQ(clip->data.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(clip->data[i] / 32767.0f, expected[i], 1.0f / 32767) << "sample " << i;
    // The first clip ends at 0.25 s, the second sounds from 0.3 s on.
    EXPECT_NE(clip->data[2 * 11000], 0);
    EXPECT_EQ(clip->data[2 * 13000], 0);
    EXPECT_NE(clip->data[2 * 14500], 0);
}

TEST(WavAudioBackendTest, FramesThatDoNotDivideEvenlyKeepTheClock) {
    test::TempDir dir;
    Log log;
    WavAudioBackend wav(dir / "mix.wav", log);
    for (int i = 0; i < 70; ++i) wav.Render(1.0 / 70);  // 685.7 frames each
    EXPECT_NEAR(static_cast<double>(wav.framesWritten()), 48000, 1);
    wav.Render(0);  // a paused or zero frame adds nothing
    EXPECT_NEAR(static_cast<double>(wav.framesWritten()), 48000, 1);
}

TEST(WavAudioBackendTest, UnwritableFileIsLoggedAndTheGameGoesOn) {
    Log log;
    std::vector<std::string> errors;
    int sink = log.AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    WavAudioBackend wav("/nonexistent-dir/mix.wav", log);
    EXPECT_FALSE(wav.writing());
    wav.Start(Tone(100, 100, 48000), 1, 1, false);
    wav.Render(1.0 / 60);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent-dir/mix.wav"), std::string::npos);
    log.RemoveSink(sink);
}

}  // namespace
}  // namespace ss
