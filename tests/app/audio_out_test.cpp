// What a played run sounds like, measured in the mix written by --audio-out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

std::shared_ptr<AudioClip> ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(std::as_bytes(std::span(bytes.data(), bytes.size())), file.string());
}

Mix Measure(const std::filesystem::path& file) {
    auto clip = ReadWav(file);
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

Played PlayLevelOne(const test::TempDir& dir, bool sound, const std::string& content = SS_CONTENT_DIR) {
    Played p;
    const auto profile = dir / "p.db", wav = dir / "mix.wav", events = dir / "events.jsonl";
    // A first frame makes the profile; the menu's first-run sound setting is marked as done.
    EXPECT_EQ(test::RunGame({"--headless", "--frames", "1", "--profile", profile.string()}).exitCode, 0);
    SetPref(profile, "SoundInitialize", 1);
    SetPref(profile, "isSound", sound ? 1 : 0);
    auto run = test::RunGame({"--headless", "--autoplay", "--missions", "1", "--seed", "1", "--profile",
                              profile.string(), "--audio-out", wav.string(), "--events", events.string(),
                              "--log", (dir / "log").string(), "--record", (dir / "rec.jsonl").string(),
                              "--content", content});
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

// The game's content with some sounds made silent: the same run then differs from the one as
// played by exactly those sounds.
std::string ContentWithout(const test::TempDir& dir, const std::vector<std::string>& sounds) {
    const auto root = dir / "content";
    std::filesystem::copy(SS_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    for (const std::string& name : sounds) {
        const auto file = root / "audio" / (name + ".wav");
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const std::string text(bytes.begin(), bytes.end());
        const size_t data = text.find("data");
        EXPECT_NE(data, std::string::npos) << file;
        if (data == std::string::npos) continue;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(data) + 8, bytes.end(), '\0');
        f.seekp(0);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return root.string();
}

// Where two mixes of the same run differ: the starts (seconds) of each stretch of difference
// that follows at least 0.15 s of none (a burst of shots is one stretch).
std::vector<double> Onsets(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto x = ReadWav(a), y = ReadWav(b);
    EXPECT_EQ(x->samples(), y->samples());
    std::vector<double> out;
    double last = -1;
    const size_t n = static_cast<size_t>(std::min(x->samples(), y->samples()));
    for (size_t i = 0; i < n; ++i) {
        if (std::abs(x->data[i * 2] - y->data[i * 2]) < 64) continue;
        const double t = static_cast<double>(i) / x->frequency;
        if (last < 0 || t - last > 0.15) out.push_back(t);
        last = t;
    }
    return out;
}

// The player's input of each frame, from the recording (its "fps" lines hold the changes).
struct Held {
    std::vector<std::pair<int, Json>> changes;
    const Json* At(int frame) const {
        const Json* now = nullptr;
        for (const auto& [f, state] : changes)
            if (f <= frame) now = &state;
        return now;
    }
};
Held ReadInput(const std::filesystem::path& recording) {
    Held h;
    std::ifstream in(recording);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j.contains("fps")) h.changes.emplace_back(j["frame"].get<int>(), j["fps"]);
    }
    return h;
}

int Count(const std::filesystem::path& log, const std::string& text) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
}

// The player's own footsteps sound as he walks, one per "F steps", and his gunfire as he fires.
TEST(AudioOutTest, FootstepsWhileThePlayerWalksAndGunfireWhenHeFires) {
    test::TempDir played, noSteps, noShots;
    PlayLevelOne(played, true);
    PlayLevelOne(noSteps, true, ContentWithout(noSteps, {"footstep_1", "footstep_2"}));
    PlayLevelOne(noShots, true, ContentWithout(noShots, {"rifle_shot"}));
    const Held input = ReadInput(played / "rec.jsonl");
    // The frame a sound that starts at `t` was started in (the mix runs on the game's clock).
    auto frameOf = [](double t) { return static_cast<int>(std::lround(t * 60)); };

    // Before the player has control, the opening episode's squad mate lands with a footstep.
    ASSERT_FALSE(input.changes.empty());
    std::vector<double> steps = Onsets(played / "mix.wav", noSteps / "mix.wav");
    const auto before = std::partition(steps.begin(), steps.end(),
                                       [&](double t) { return frameOf(t) < input.changes.front().first; });
    EXPECT_EQ(before - steps.begin(), 1) << "the squad mate's landing";
    steps.erase(steps.begin(), before);
    ASSERT_GE(steps.size(), 3u) << "the bot walks to its fights";
    EXPECT_EQ(static_cast<int>(steps.size()), Count(played / "log", "F steps"));
    for (double t : steps) {
        const Json* now = input.At(frameOf(t));
        ASSERT_NE(now, nullptr) << "a footstep at " << t << " s, before the player had any input";
        const Json& move = (*now)["move"];
        EXPECT_GT(std::abs(move[0].get<double>()) + std::abs(move[1].get<double>()), 0)
            << "a footstep at " << t << " s while the player stood";
    }

    // The fresh profile's rifle; the attract soldier in the menu fires one too, before the level.
    std::vector<double> shots = Onsets(played / "mix.wav", noShots / "mix.wav");
    shots.erase(shots.begin(), std::partition(shots.begin(), shots.end(), [&](double t) {
                    return frameOf(t) < input.changes.front().first;
                }));
    ASSERT_GE(shots.size(), 1u) << "the player's bursts";
    for (double t : shots) {
        bool firing = false;  // the fire button held in the frames up to the shot
        for (int f = frameOf(t) - 2; f <= frameOf(t); ++f)
            if (const Json* now = input.At(f)) firing |= (*now)["fire"].get<bool>();
        EXPECT_TRUE(firing) << "a rifle shot at " << t << " s without the fire button";
    }
}

}  // namespace
}  // namespace ss
