// What a played run sounds like, measured in the mix written by --audio-out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/reflection.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

struct Mix {
    std::vector<double> rms;  // left channel, per tenth of a second
    double seconds = 0;
};

Mix Measure(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = ParseWav(std::as_bytes(std::span(bytes.data(), bytes.size())), file.string());
    Mix m;
    m.seconds = clip->length();
    const size_t win = static_cast<size_t>(clip->frequency) / 10;
    for (size_t w = 0; (w + 1) * win <= static_cast<size_t>(clip->samples()); ++w) {
        double sum = 0;
        for (size_t i = w * win; i < (w + 1) * win; ++i) {
            double s = clip->data[i * 2] / 32768.0;
            sum += s * s;
        }
        m.rms.push_back(std::sqrt(sum / static_cast<double>(win)));
    }
    return m;
}

// The frame of the analytics event whose text is `text`.
int EventFrame(const std::filesystem::path& events, const std::string& text) {
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["args"].value("text", "") == text) return j["frame"].get<int>();
    }
    return -1;
}

struct Played {
    Mix mix;
    double menu = 0, level = 0;  // seconds at which the menu and level 1 began
};

Played PlayLevelOne(const test::TempDir& dir) {
    Played p;
    const auto profile = dir / "p.db", wav = dir / "mix.wav", events = dir / "events.jsonl";
    auto run = test::RunGame({"--headless", "--autoplay", "--missions", "1", "--seed", "1", "--profile",
                              profile.string(), "--audio-out", wav.string(), "--events", events.string(),
                              "--log", (dir / "log").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    p.mix = Measure(wav);
    p.menu = EventFrame(events, "Main Menu") / 60.0;
    p.level = EventFrame(events, "Env ID 1 Level ID  1") / 60.0;
    return p;
}

double Loudest(const Mix& m, double from, double to) {
    double top = 0;
    for (size_t w = static_cast<size_t>(from * 10); w < m.rms.size() && w < static_cast<size_t>(to * 10); ++w)
        top = std::max(top, m.rms[w]);
    return top;
}
double Quietest(const Mix& m, double from, double to) {
    double low = 1;
    for (size_t w = static_cast<size_t>(from * 10); w < m.rms.size() && w < static_cast<size_t>(to * 10); ++w)
        low = std::min(low, m.rms[w]);
    return low;
}

TEST(AudioOutTest, LevelOneSoundsAsPlayed) {
    test::TempDir on;
    const Played a = PlayLevelOne(on);
    ASSERT_GT(a.menu, 1);
    ASSERT_GT(a.level, a.menu);
    // The consent and splash screens are silent; the menu's music plays without a gap; the
    // level's gunfire stands out above its music.
    EXPECT_LT(Loudest(a.mix, 0, a.menu - 0.2), 1e-4);
    EXPECT_GT(Quietest(a.mix, a.menu + 0.2, a.level - 0.2), 0.005) << "music under the menu";
    const double music = Quietest(a.mix, a.level + 0.5, a.level + 2);
    EXPECT_GT(music, 0.005) << "the level's music from its start";
    EXPECT_GT(Loudest(a.mix, a.level, a.mix.seconds), 3 * music) << "gunfire over the music";
}

}  // namespace
}  // namespace ss
