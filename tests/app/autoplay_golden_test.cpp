// The built-in player's games for two seeds, checked against a file in the repository: every
// compiler and build type must play the same game with a seed, down to the last bit of every
// object's position (the end line of the game's input recording).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// "seed N" starts a game's block; the lines under it are what that game prints, then its end line.
std::map<std::string, std::vector<std::string>> ReadGolden(const std::string& file) {
    std::ifstream in(file);
    std::map<std::string, std::vector<std::string>> games;
    std::string line, seed;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("seed ", 0) == 0)
            seed = line.substr(5);
        else if (!seed.empty())
            games[seed].push_back(line);
    }
    return games;
}

std::string LastLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

TEST(AutoplayGolden, EachSeedPlaysTheGameInTheRepository) {
    const auto games = ReadGolden(SS_TEST_DATA_DIR "/autoplay_golden.txt");
    ASSERT_EQ(games.size(), 2u) << "tests/data/autoplay_golden.txt holds a game for each of two seeds";
    for (const auto& [seed, expected] : games) {
        test::TempDir dir;
        test::GameRun run = test::RunGame({"--headless", "--autoplay", "--missions", "3", "--seed", seed,
                                           "--profile", (dir / "p.db").string(), "--log",
                                           (dir / "log").string(), "--record", (dir / "r.jsonl").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> played = run.lines();
        played.push_back(LastLine(dir / "r.jsonl"));
        EXPECT_EQ(played, expected)
            << "seed " << seed
            << " plays another game; if the change is meant, run tools/autoplay_golden.sh "
               "and commit tests/data/autoplay_golden.txt with it";
    }
}

}  // namespace
}  // namespace ss
