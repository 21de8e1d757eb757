// Headless speed: the game from start to the main menu, and a mission of level 1 played by the
// built-in player, on a fresh profile each time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "bench/bench_game_options.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace {

ss::AppOptions Options() {
    return ss::bench::AutoplayOptions("ss-bench-headless", 1);
}

// Everything the executable does before its first frame, then consent and the splash's six game
// seconds until the main menu is the active scene.
void BM_StartToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        ss::AppOptions o = Options();
        auto world = ss::CreateGameWorld(o);
        world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front());
        std::ostringstream out;
        ss::Autoplay bot(*world, o, out);
        while (world->sceneManager().activeSceneName() != "MainMenu" && bot.BeforeFrame())
            world->Step(o.frameTime);
        if (world->sceneManager().activeSceneName() != "MainMenu")
            state.SkipWithError("never reached the menu");
    }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

// Level 1 of environment 1 played by the built-in player from a fresh profile. Timed: the frames
// of the mission, from the level scene's first frame to the mission's end; the counter is game
// seconds played per wall second.
void BM_AutoplayLevelOne(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        ss::AppOptions o = Options();
        auto world = ss::CreateGameWorld(o);
        world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front());
        std::ostringstream out;
        ss::Autoplay bot(*world, o, out);
        using Clock = std::chrono::steady_clock;
        bool inLevel = false;
        Clock::time_point entered;
        double enteredGame = 0;
        while (bot.BeforeFrame()) {
            bool level = world->sceneManager().activeSceneName() == "1_scifi1";
            if (level && !inLevel) {
                entered = Clock::now();
                enteredGame = world->time().unscaledTime;
            }
            inLevel = level;
            if (inLevel && out.str().find("mission 1:") != std::string::npos) break;
            world->Step(o.frameTime);
        }
        if (inLevel) {
            wallSeconds += std::chrono::duration<double>(Clock::now() - entered).count();
            gameSeconds += world->time().unscaledTime - enteredGame;
        }
        if (out.str().find("level 1 won") == std::string::npos)
            state.SkipWithError(("the mission was not won: " + out.str()).c_str());
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_AutoplayLevelOne)->Unit(benchmark::kMillisecond);

}  // namespace
