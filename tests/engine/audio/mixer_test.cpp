/*
 * Checks the arithmetic of the Mixer on a four-sample ramp, whose output can be worked out by
 * hand, and then that the SDL backend opens a device or goes on without one. Each mixer test
 * starts voices, pulls frames with Mix and compares the interleaved left and right values. Mixing
 * is what moves the voices on, so the order and size of the Mix calls are part of each expected
 * result.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/sdl_audio_backend.h"
#include "engine/core/log.h"

namespace ss::test {
namespace {

// 0, 0.25, 0.5, 0.75 as 16-bit samples.
std::shared_ptr<AudioClip> Ramp(int frequency, int channels = 1) {
    // Sample i is i x 8192, and 8192 / 32768 is 0.25. A second channel holds the negated values,
    // so swapped or merged sides would show.
    std::vector<int16_t> d;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < channels; ++c) d.push_back(static_cast<int16_t>((c == 0 ? 1 : -1) * i * 8192));
    return AudioClip::FromSamples(std::move(d), channels, frequency);
}

// Mixes the given number of frames and returns the left side. It moves the voices on, so a second
// call continues where the first ended.
std::vector<float> Left(Mixer& m, size_t frames) {
    std::vector<float> out(frames * 2);
    m.Mix(out);
    std::vector<float> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << "a mono voice sounds the same on both sides";
        left.push_back(out[2 * i]);
    }
    return left;
}

TEST(AudioMixerTest, ResamplesByPitchAndRateAndScalesByVolume) {
    struct Case {
        const char* name;
        int clipRate;
        float volume;
        float pitch;
        bool loop;
        std::vector<float> want;
    };
    // The step per output frame is pitch x clip rate / 100. With a step of 0.5 every other value
    // lies midway between two samples, and after the last sample the neighbour is silence: (0.75 +
    // 0) / 2 = 0.375. Playing backwards starts at the last sample.
    std::vector<Case> cases = {
        {"as recorded", 100, 1, 1, false, {0, 0.25f, 0.5f, 0.75f, 0, 0}},
        {"pitch 2 skips every other sample", 100, 1, 2, false, {0, 0.5f, 0, 0}},
        {"pitch 0.5 interpolates",
         100,
         1,
         0.5f,
         false,
         {0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.375f, 0}},
        {"a clip at half the rate", 50, 1, 1, false, {0, 0.125f, 0.25f, 0.375f, 0.5f}},
        {"volume", 100, 0.5f, 1, false, {0, 0.125f, 0.25f, 0.375f, 0}},
        {"volume above 1 is 1", 100, 4, 1, false, {0, 0.25f, 0.5f, 0.75f}},
        {"loop wraps", 100, 1, 1, true, {0, 0.25f, 0.5f, 0.75f, 0, 0.25f}},
        {"backwards from the end", 100, 1, -1, false, {0.75f, 0.5f, 0.25f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m(100);
        m.Start(Ramp(c.clipRate), c.volume, c.pitch, c.loop, 0);
        std::vector<float> got = Left(m, c.want.size());
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6) << "frame " << i;
    }
}

TEST(AudioMixerTest, StereoKeepsItsSidesAndTheSumIsClamped) {
    Mixer m(100);
    m.Start(Ramp(100, 2), 1, 1, false, 0);
    m.Start(Ramp(100, 2), 1, 1, false, 0);
    std::vector<float> out(8);
    m.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0.5f, -0.5f, 1, -1, 1, -1}));  // 2 × 0.75 is held at 1
}

TEST(AudioMixerTest, VoicesEndPauseAndMuteAsTold) {
    Mixer m(100);
    VoiceId once = m.Start(Ramp(100), 1, 1, false, 0);
    // 0.02 s at 100 samples a second is sample 2, whose value is 0.5.
    VoiceId paused = m.Start(Ramp(100), 1, 1, false, 0.02);  // starts at the third sample
    VoiceId muted = m.Start(Ramp(100), 1, 1, true, 0);
    m.SetPaused(paused, true);
    m.SetMute(muted, true);
    EXPECT_EQ(Left(m, 3), (std::vector<float>{0, 0.25f, 0.5f}));  // only `once` is heard
    EXPECT_TRUE(m.IsSounding(once));
    EXPECT_EQ(Left(m, 1), (std::vector<float>{0.75f}));
    EXPECT_FALSE(m.IsSounding(once));  // ran out, left the mix

    m.SetPaused(paused, false);
    m.SetMute(muted, false);
    // The paused voice goes on from its third sample; the muted one went on while muted (a whole pass).
    EXPECT_EQ(Left(m, 2), (std::vector<float>{0.5f, 1}));
    m.Stop(paused);
    // Without the seek the loop would go on at its third sample, 0.5.
    m.Seek(muted, 0);
    EXPECT_EQ(Left(m, 2), (std::vector<float>{0, 0.25f}));
}

TEST(AudioSdlBackendTest, OpensADeviceOrFallsBackToSilenceSaying) {
    {
        Log log;
        SdlAudioBackend sdl(log, "dummy");  // SDL's own null device, present in every build
        ASSERT_TRUE(sdl.deviceOpen());
        // Looped, because four samples at 8000 a second last 0.5 ms and would run out within the
        // first Render.
        VoiceId v = sdl.Start(Ramp(8000), 1, 1, true, 0);
        sdl.Render(1.0 / 60);
        sdl.Render(1.0 / 60);
        EXPECT_EQ(sdl.voiceCount(), 1u);
        sdl.Stop(v);
        EXPECT_EQ(sdl.voiceCount(), 0u);
    }
    Log log;
    std::vector<std::string> lines;
    // The sink has to be there before the backend is made, as the constructor is what logs the
    // fallback.
    log.AddSink([&](const LogLine& l) { lines.push_back(l.text); });
    SdlAudioBackend sdl(log, "no-such-driver");
    EXPECT_FALSE(sdl.deviceOpen());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("falling back to silent audio"), std::string::npos);
    sdl.Start(Ramp(8000), 1, 1, false, 0);
    sdl.Render(1.0 / 60);  // harmless without a device
}

}  // namespace
}  // namespace ss::test

namespace ss::test {
namespace {

TEST(AudioMixerTest, NoClipIsNoVoice) {
    Mixer m(100);
    // Id 0 stands for no voice.
    EXPECT_EQ(m.Start(nullptr, 1, 1, true, 0), 0u);
    EXPECT_EQ(m.voiceCount(), 0u);
    m.SetVolume(0, 1);  // harmless on no voice
    // Filled with 1 to show that Mix overwrites the buffer, even with nothing to play, rather than
    // adding to it.
    std::vector<float> out(4, 1.0f);
    m.Mix(out);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace ss::test
