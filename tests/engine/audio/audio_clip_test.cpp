/*
 * Checks how WAV bytes become an AudioClip: conversion to 16-bit samples, length, error text and
 * clip name. MakeWav builds the bytes from a WavSpec, so each test states only what it cares
 * about.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include "engine/scene/assets.h"
#include "wav_builder.h"

namespace ss::test {
namespace {

// Built from data and size, so zero bytes inside the WAV do not cut it short.
std::shared_ptr<AudioClip> Parse(const std::string& bytes) {
    return ParseWav(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())), "audio/x.wav");
}

TEST(AudioClipTest, EightBitSamplesAreCentredAndOddChunksSkipped) {
    WavSpec w;
    w.bits = 8;
    w.channels = 2;
    w.rate = 4;
    w.samples = {128, 255, 0, 128, 64, 192};
    w.chunkBeforeData = "odd";  // three bytes and a pad byte
    auto clip = Parse(MakeWav(w));
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 4);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_FLOAT_EQ(clip->length(), 0.75f);
    // Each byte becomes (v - 128) x 256: 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(clip->data, (std::vector<int16_t>{0, 32512, -32768, 0, -16384, 16384}));
}

TEST(AudioClipTest, LengthComesFromTheDataSize) {
    WavSpec w;
    w.channels = 2;
    w.rate = 22050;
    w.samples.assign(22050 * 2 * 3 / 2 + 1, -7);  // 1.5 s of stereo, and half a frame more
    auto clip = Parse(MakeWav(w));
    // 66151 samples make 33075 whole stereo frames; the odd one does not count.
    EXPECT_EQ(clip->samples(), 33075);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->data.back(), -7);
}

TEST(AudioClipTest, MessageNamesTheFile) {
    try {
        Parse("RIFF");
        // Without this, a Parse that throws nothing would pass.
        FAIL() << "parsed a bare header";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "audio/x.wav: not a WAV file (no RIFF/WAVE header)");
    }
}

}  // namespace
}  // namespace ss::test

namespace ss {
namespace {

// A clip is named as std::filesystem names a file's stem, without building a path.
TEST(AudioClipTest, NameIsTheFileStem) {
    // Covers leading dots, dots in directories and empty names.
    for (const char* path : {"audio/coin.wav", "coin.wav", "coin", "audio/a.b.wav", "audio/.wav",
                             "audio/..wav", "audio/", "a.b/c", ".", "..", "x/..", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(std::string(AudioClip::NameOf(path)), std::filesystem::path(path).stem().string());
    }
}

}  // namespace
}  // namespace ss
