// The built-in player: it wins the first missions of a fresh profile the same way every time with
// the same seed, shops in the armoury when it can afford better, and reports a lost run.
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "framework/fps/player_damage_handler.h"
#include "game/profile/profile_keys.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

TEST(Autoplay, WinsTheFirstThreeMissionsTheSameWayEveryTime) {
    test::TempDir dir;
    auto play = [&](const char* profile) {
        return test::RunGame({"--headless", "--autoplay", "--missions", "3", "--seed", "1", "--profile",
                              (dir / profile).string(), "--log", (dir / "log").string()});
    };
    test::GameRun first = play("first.db");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    std::vector<std::string> lines = first.lines();
    ASSERT_EQ(lines.size(), 4u) << first.out;
    for (int m = 1; m <= 3; ++m)
        EXPECT_EQ(lines[m - 1].rfind("mission " + std::to_string(m) + ": environment 1 level " +
                                         std::to_string(m) + " won in ",
                                     0),
                  0u)
            << lines[m - 1];
    EXPECT_EQ(lines[3].rfind("autoplay: 3 of 3 missions won, ", 0), 0u) << lines[3];

    test::GameRun second = play("second.db");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out) << "the same seed plays the same game";
}

TEST(Autoplay, BuysAndEquipsTheBestWeaponItCanAfford) {
    test::TempDir dir;
    // A profile the game has set up, with the cash for the AK47 (45000) and for the shotgun (55000),
    // which rates lower at a distance.
    test::GameRun setup = test::RunGame({"--headless", "--drive", "--profile", (dir / "profile.db").string()},
                                        R"({"op": "frames", "n": 1})"
                                        "\n"
                                        R"({"op": "setpref", "key": "currentCash", "int": 60000})"
                                        "\n");
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    test::GameRun run = test::RunGame({"--headless", "--autoplay", "--missions", "1", "--profile",
                                       (dir / "profile.db").string(), "--log", (dir / "log").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("autoplay: bought and equipped weapon 4, cash 15000"), std::string::npos)
        << run.out;
    auto profile = ProfileStore::Open(dir / "profile.db");
    EXPECT_EQ(profile->GetInt(keys::isAK47), 1);
    EXPECT_EQ(profile->GetInt(keys::EW), 4);
}

// The newest open level is found on the level panel's pages: the last of a page, and the first of
// the next one.
TEST(Autoplay, PicksTheNewestOpenLevelAcrossThePanelsPages) {
    for (int newest : {18, 19}) {
        test::TempDir dir;
        test::GameRun setup =
            test::RunGame({"--headless", "--drive", "--profile", (dir / "profile.db").string()},
                          R"({"op": "frames", "n": 1})"
                          "\n"
                          R"({"op": "setpref", "key": "PoolEnvProgress", "int": )" +
                              std::to_string(newest) + "}\n");
        ASSERT_EQ(setup.exitCode, 0) << setup.err;
        test::GameRun run =
            test::RunGame({"--headless", "--autoplay", "--missions", "1", "--env", "1", "--profile",
                           (dir / "profile.db").string(), "--log", (dir / "log").string()});
        EXPECT_NE(run.out.find("mission 1: environment 1 level " + std::to_string(newest) + " "),
                  std::string::npos)
            << run.out;
    }
}

TEST(Autoplay, EnvironmentThatIsNotOpenFailsTheRun) {
    test::TempDir dir;
    test::GameRun run = test::RunGame({"--headless", "--autoplay", "--env", "3", "--profile",
                                       (dir / "profile.db").string(), "--log", (dir / "log").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("autoplay: environment 3 is not open"), std::string::npos) << run.out;
}

// A level that does not load leaves the player in the menu: the run ends as stuck, not for ever.
TEST(Autoplay, LevelThatDoesNotLoadEndsTheRunAsStuck) {
    namespace fs = std::filesystem;
    test::TempDir content;
    const fs::path source = SS_CONTENT_DIR;
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "scenes")
            fs::create_symlink(entry.path(), content / entry.path().filename().string());
    fs::create_directories(content / "scenes");
    for (const auto& entry : fs::directory_iterator(source / "scenes"))
        if (entry.path().filename() != "1_scifi1.json")
            fs::create_symlink(entry.path(), content / ("scenes/" + entry.path().filename().string()));
    content.Write("scenes/1_scifi1.json",
                  R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})");
    test::TempDir dir;
    test::GameRun run =
        test::RunGame({"--headless", "--autoplay", "--content", content.path().string(), "--profile",
                       (dir / "profile.db").string(), "--log", (dir / "log").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("autoplay: stuck in MainMenu for 60 s"), std::string::npos) << run.out;
}

// A player killed in the level: the mission is reported lost and the run fails.
TEST(Autoplay, LostMissionFailsTheRun) {
    test::TempDir dir;
    AppOptions o;
    o.profilePath = dir / "profile.db";
    o.autoplay = true;
    o.missions = 1;
    auto world = CreateGameWorld(o);
    ASSERT_TRUE(world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front()));
    std::ostringstream out;
    Autoplay bot(*world, o, out);
    // Killed a few seconds into the level, long before the bot could have won it.
    bool killed = false;
    double arrived = -1;
    for (int frame = 0; frame < 60 * 300 && bot.BeforeFrame(); ++frame) {
        world->Step(o.frameTime);
        auto* player = world->FindObjectOfType<PlayerDamageHandler>();
        if (player && arrived < 0) arrived = world->time().time;
        if (player && !killed && world->time().time > arrived + 3) {
            player->Damage(1e6f);
            killed = true;
        }
    }
    EXPECT_TRUE(killed);
    EXPECT_EQ(bot.exitCode(), 1);
    EXPECT_NE(out.str().find("mission 1: environment 1 level 1 lost in "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("autoplay: 0 of 1 missions won"), std::string::npos) << out.str();
}

// On a terminal a line tells how the mission goes, rewritten in place, and each line of the run's
// own output first clears it.
TEST(Autoplay, OnATerminalAProgressLineShowsTheMissionAsItPlays) {
    test::TempDir dir;
    AppOptions o;
    o.profilePath = dir / "profile.db";
    o.autoplay = true;
    o.missions = 1;
    o.progressLine = true;
    auto world = CreateGameWorld(o);
    ASSERT_TRUE(world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front()));
    std::ostringstream out;
    Autoplay bot(*world, o, out);
    for (int frame = 0; frame < 60 * 300 && bot.BeforeFrame(); ++frame) world->Step(o.frameTime);
    ASSERT_EQ(bot.exitCode(), 0) << out.str();
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("\rmission 1: environment 1 level 1, 0 s, 0 kills\033[K", 0), 0u) << text;
    EXPECT_NE(text.find("\rmission 1: environment 1 level 1, 5 s, "), std::string::npos) << text;
    // What is left once a terminal has drawn it: the mission line and the summary.
    const size_t end = text.find("\r\033[Kmission 1: environment 1 level 1 won in ");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.find('\n', end)) << "no line ends before the progress line is cleared";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

}  // namespace
}  // namespace ss
