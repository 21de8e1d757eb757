// The balance sweep: the profile a level is played from, the win threshold, and a short sweep run
// end to end through the executable.
#include "app/sweep.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/store/profile_store.h"
#include "game/profile/profile_keys.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// A small economy: flat rewards, three weapons worth buying, grenades after level 2.
Economy SmallEconomy() {
    Economy e;
    e.rewards.assign(3, std::vector<int>(60, 10000));
    e.grenadeRewards = {{2}, {}, {}};
    //           0    1    2    3      4      5      6       7       8
    e.prices = {0, 0, 0, 20000, 45000, 55000, 100000, 150000, 2500};
    e.damage = {0.3f, 0.2f, 0.4f, 0.45f, 0.6f, 0.8f, 0.75f, 0.85f, 0.9f};
    e.rateOfFire = {0.3f, 0.3f, 0.6f, 0.8f, 0.7f, 0.3f, 0.8f, 1.0f, 0};
    e.range = {0.1f, 0.4f, 0.6f, 0.55f, 0.7f, 0.25f, 0.75f, 0.65f, 0};
    e.kinds.assign(3, std::vector<std::string>(60, "quota"));
    return e;
}

TEST(SweepProfile, FollowsTheRewardsAndThePurchasesOfTheBuiltInPlayer) {
    const Economy e = SmallEconomy();
    struct Case {
        int env, level;
        int cash, equipped, grenades;
        std::vector<int> owned;
    } cases[] = {
        {1, 1, 0, 2, 3, {}},         // nothing earned yet
        {1, 2, 10000, 2, 3, {}},     // one reward, not enough for the MP5
        {1, 3, 0, 3, 5, {3}},        // 20000 buys the MP5, exactly; level 2 granted grenades
        {1, 8, 5000, 4, 5, {3, 4}},  // 50000 more buys the AK47 (the shotgun rates lower)
        {1, 19, 15000, 6, 5, {3, 4, 6}},
        // Environment 1 finished (60 rewards); environment 2 opens at its level 1.
        {2, 1, 285000, 7, 5, {3, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("environment " + std::to_string(c.env) + " level " + std::to_string(c.level));
        StartProfile p = ProgressionProfile(e, c.env, c.level, false);
        EXPECT_EQ(p.cash, c.cash);
        EXPECT_EQ(p.equipped, c.equipped);
        EXPECT_EQ(p.grenades, c.grenades);
        EXPECT_EQ(p.owned, c.owned);
        EXPECT_EQ(p.progress[c.env - 1], c.level) << "the chosen level is the newest open one";
        for (int env = 1; env < c.env; ++env) EXPECT_EQ(p.progress[env - 1], 60);
    }
    StartProfile fresh = ProgressionProfile(e, 2, 30, true);
    EXPECT_EQ(fresh.cash, 0);
    EXPECT_EQ(fresh.equipped, 2);
    EXPECT_EQ(fresh.grenades, 3);
    EXPECT_TRUE(fresh.owned.empty());
    EXPECT_EQ(fresh.progress[0], 60);
    EXPECT_EQ(fresh.progress[1], 30);
}

TEST(SweepProfile, WrittenProfileOpensTheLevelWithTheModelsLoadout) {
    StartProfile p = ProgressionProfile(SmallEconomy(), 2, 7, false);
    auto store = ProfileStore::OpenInMemory();
    WriteStartProfile(*store, p);
    EXPECT_EQ(store->GetInt(keys::PoolEnvProgress), 60);
    EXPECT_EQ(store->GetInt(keys::TurrenEnvProgress), 7);
    EXPECT_EQ(store->GetInt(keys::ForestEnvProgress), 1);
    EXPECT_EQ(store->GetInt(keys::currentCash), p.cash);
    EXPECT_EQ(store->GetInt(keys::EW), 7);
    EXPECT_EQ(store->GetInt(keys::isGatling), 1);
    EXPECT_EQ(store->GetInt(keys::isAdShotGun), 0);
    EXPECT_EQ(store->GetInt(keys::v1_0), 1) << "a set-up profile: the first run must not reset it";
    EXPECT_EQ(store->GetString(keys::weaponOne), "2Pistol");
}

TEST(SweepProfile, TheShippedContentAffordsTheMp5InTheFirstLevels) {
    Economy e = LoadEconomy(SS_CONTENT_DIR);
    int firstWithMp5 = 0;
    for (int n = 1; n <= 60 && !firstWithMp5; ++n)
        if (ProgressionProfile(e, 1, n, false).equipped == 3) firstWithMp5 = n;
    EXPECT_GE(firstWithMp5, 8);
    EXPECT_LE(firstWithMp5, 13);
    EXPECT_EQ(e.kinds[0][0], "episode");
}

TEST(SweepThreshold, LevelsUnderTheShareOfWonSeeds) {
    auto row = [](int level, const char* outcome) {
        MissionResult r;
        r.environment = 1;
        r.level = level;
        r.outcome = outcome;
        return r;
    };
    // Level 1: 3 of 3, level 2: 2 of 3, level 3: 1 of 3 (a stuck one counts as not won).
    std::vector<MissionResult> results = {row(1, "won"),  row(1, "won"),   row(1, "won"),
                                          row(2, "won"),  row(2, "lost"),  row(2, "won"),
                                          row(3, "lost"), row(3, "stuck"), row(3, "won")};
    EXPECT_EQ(LevelsUnder(results, *ParseWinFraction("2/3")), (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(LevelsUnder(results, 1.0), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
    EXPECT_TRUE(LevelsUnder(results, 0).empty());
    for (const char* bad : {"3/2", "2/0", "1.5", "-1", "x", ""}) EXPECT_FALSE(ParseWinFraction(bad)) << bad;
    EXPECT_DOUBLE_EQ(*ParseWinFraction("0.5"), 0.5);
}

TEST(SweepThreshold, RowsAndLevelListsRoundTrip) {
    MissionResult r;
    r.environment = 3;
    r.level = 41;
    r.seed = 2;
    r.kind = "keydoor";
    r.outcome = "lost";
    r.seconds = 31.5;
    r.kills = 7;
    r.damage = 101;
    r.shots = 240;
    r.grenades = 1;
    r.cash = 12500;
    auto back = ParseCsvRow(CsvRow(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(CsvRow(*back), CsvRow(r));
    EXPECT_FALSE(ParseCsvRow("3,41,2,keydoor,drawn,1,1,1,1,1,1"));
    EXPECT_EQ(ParseNumberList("1-3,7,2", 60), (std::vector<int>{1, 2, 3, 7}));
    for (const char* bad : {"0", "61", "3-1", "1-", "a"})
        EXPECT_TRUE(ParseNumberList(bad, 60).empty()) << bad;
}

// The difficulty measure: health plus seconds for a win, a fixed cost for a loss, and each level
// set against the levels up to two either side of it in its own environment.
TEST(SweepDifficulty, HardnessComparesEachLevelWithItsNeighbours) {
    auto row = [](int env, int level, const char* outcome, double seconds, double damage) {
        MissionResult r;
        r.environment = env;
        r.level = level;
        r.kind = "quota";
        r.outcome = outcome;
        r.seconds = seconds;
        r.damage = damage;
        return r;
    };
    std::vector<MissionResult> results = {
        row(1, 1, "won", 20, 10),    row(1, 1, "won", 30, 20),    // 30 and 50: level 1 is 40
        row(1, 2, "won", 30, 10),    row(1, 2, "lost", 25, 101),  // 40 and a loss (220): 130
        row(1, 3, "stuck", 600, 40),                              // a stuck one counts as a loss, not 640
        row(2, 1, "won", 10, 10),                                 // another environment is no neighbour
    };
    EXPECT_DOUBLE_EQ(MissionHardness(results[4]), kLostHardness);
    auto levels = SummariseLevels(results);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].played, 2);
    EXPECT_DOUBLE_EQ(levels[0].winSeconds, 25);
    EXPECT_DOUBLE_EQ(levels[0].hardness, 40);
    EXPECT_DOUBLE_EQ(levels[0].neighbours, (130 + 220) / 2.0);
    EXPECT_DOUBLE_EQ(levels[1].hardness, 130);
    EXPECT_EQ(levels[1].won, 1);
    EXPECT_DOUBLE_EQ(levels[1].neighbours, (40 + 220) / 2.0);
    EXPECT_DOUBLE_EQ(levels[2].winSeconds, 0) << "no won seed, no time to win";
    EXPECT_DOUBLE_EQ(levels[3].ratio, 1) << "a level alone in its environment";
    EXPECT_NEAR(levels[0].ratio, 40 / 175.0, 1e-9);
    std::string csv = LevelsCsv(levels);
    EXPECT_EQ(csv.rfind("environment,level,kind,seeds,won,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1,2,quota,2,1,30.0,55.5,0.0,130.0,130.0,1.00\n"), std::string::npos) << csv;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The short sweep of the test suite: the first levels of environment 1 are won, and the report
// and the CSV come out.
TEST(SweepRun, FirstLevelsPassAndTheReportIsWritten) {
    test::TempDir dir;
    test::GameRun run = test::RunGame({"sweep", "--envs", "1", "--levels", "1-3", "--seeds", "1", "--jobs",
                                       "3", "--out", (dir / "out").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("sweep: 3 of 3 missions won, 0 levels under 2/3"), std::string::npos) << run.out;
    std::string csv = ReadFile(dir / "out" / "sweep.csv");
    EXPECT_EQ(csv.rfind(CsvHeader() + "\n1,1,1,episode,won,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1,3,1,barrels,won,"), std::string::npos) << csv;
    EXPECT_EQ(ReadFile(dir / "out" / "levels.csv").rfind("environment,level,kind,", 0), 0u);
    std::string html = ReadFile(dir / "out" / "sweep.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<h2>Difficulty</h2>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "the report needs no script";
    EXPECT_EQ(html.find("http:"), html.find("http://www.w3.org/2000/svg")) << "and no network";
}

TEST(SweepRun, ExitsNonZeroWhenALevelFallsUnderTheThreshold) {
    test::TempDir dir;
    // A late level of the last environment that the built-in player loses on this seed (the
    // full sweep in docs/sweep shows it; a change that wins it needs another level here).
    test::GameRun run = test::RunGame(
        {"sweep", "--envs", "3", "--levels", "52", "--seeds", "1", "--out", (dir / "out").string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("under the threshold: environment 3 level 52"), std::string::npos) << run.out;

    test::GameRun list =
        test::RunGame({"sweep", "--envs", "2-3", "--levels", "5,6", "--seeds", "2", "--jobs-list"});
    EXPECT_EQ(list.exitCode, 0);
    ASSERT_EQ(list.lines().size(), 8u) << list.out;
    EXPECT_NE(list.lines()[0].find(" mission --content "), std::string::npos) << list.lines()[0];
    EXPECT_NE(list.lines()[0].find(" --env 2 --level 5 --seed 1"), std::string::npos) << list.lines()[0];

    EXPECT_EQ(test::RunGame({"sweep", "--min-win", "5/3"}).exitCode, 2);
    EXPECT_EQ(test::RunGame({"sweep", "--levels", "0-3"}).exitCode, 2);
}

}  // namespace
}  // namespace ss
