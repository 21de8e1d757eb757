// What a played run sounds like, measured in the mix written by --audio-out.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

void SetPref(const std::filesystem::path& db, const char* key, int value) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    const std::string sql = std::string("INSERT INTO prefs(key, value) VALUES('") + key + "', " +
                            std::to_string(value) + ") ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

struct Played {
    Mix mix;
    double menu = 0, level = 0;  // seconds at which the menu and level 1 began
};

Played PlayLevelOne(const test::TempDir& dir, bool sound) {
    Played p;
    const auto profile = dir / "p.db", wav = dir / "mix.wav", events = dir / "events.jsonl";
    // A first frame makes the profile; the menu's first-run sound setting is marked as done.
    EXPECT_EQ(test::RunGame({"--headless", "--frames", "1", "--profile", profile.string()}).exitCode, 0);
    SetPref(profile, "SoundInitialize", 1);
    SetPref(profile, "isSound", sound ? 1 : 0);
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

TEST(AudioOutTest, LevelOneSoundsAsPlayedAndSoundOffKeepsTheMusicOut) {
    test::TempDir on, off;
    const Played a = PlayLevelOne(on, true);
    ASSERT_GT(a.menu, 1);
    ASSERT_GT(a.level, a.menu);
    // The consent and splash screens are silent; the menu's music plays without a gap; the
    // level's gunfire stands out above its music.
    EXPECT_LT(Loudest(a.mix, 0, a.menu - 0.2), 1e-4);
    EXPECT_GT(Quietest(a.mix, a.menu + 0.2, a.level - 0.2), 0.005) << "music under the menu";
    const double music = Quietest(a.mix, a.level + 0.5, a.level + 2);
    EXPECT_GT(music, 0.005) << "the level's music from its start";
    EXPECT_GT(Loudest(a.mix, a.level, a.mix.seconds), 3 * music) << "gunfire over the music";

    // "isSound" 0 mutes the sources: no music in the menu or the level.
    const Played b = PlayLevelOne(off, false);
    ASSERT_GT(b.level, b.menu);
    EXPECT_LT(Loudest(b.mix, b.menu + 0.2, b.level - 0.2), 1e-4) << "menu music with the sound off";
    EXPECT_LT(Quietest(b.mix, b.level + 0.5, b.level + 2), 1e-4) << "level music with the sound off";
}

}  // namespace
}  // namespace ss
