// The one-off costs of a mission, each on its own:
// - boot to "MainMenu": everything the executable does before its first frame, then consent and the
//   splash's six game seconds, wall time;
// - an environment scene load after the first one of the process (the old scene goes, the new one
//   is built and activated), as the level loading routine does it;
// - the level start: the first frame of the loaded scene, whose Start phase activates the level
//   (its objects wake, its navmesh bakes, the first wave spawns);
// - the navmesh bake of bench/arena's 100 m arena on one thread, at its cell size and the levels'.
// Each environment load picks the next level (2, 3, ...).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "bench/arena/arena_level.h"
#include "bench/bench_game_options.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene_manager.h"
#include "game/profile/user_stats_holder.h"

namespace {

using Clock = std::chrono::steady_clock;

ss::AppOptions Options() {
    return ss::bench::AutoplayOptions("ss-bench-loads", 1);
}

// A booted game standing in the main menu, with the built-in player that got it there.
struct Booted {
    ss::AppOptions options = Options();
    std::unique_ptr<ss::World> world;
    std::ostringstream out;
    std::unique_ptr<ss::Autoplay> bot;

    bool Boot() {
        world = ss::CreateGameWorld(options);
        world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front());
        bot = std::make_unique<ss::Autoplay>(*world, options, out);
        while (world->sceneManager().activeSceneName() != "MainMenu" && bot->BeforeFrame())
            world->Step(options.frameTime);
        return world->sceneManager().activeSceneName() == "MainMenu";
    }
};

void BM_BootToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        Booted b;
        if (!b.Boot()) state.SkipWithError("never reached the menu");
        state.PauseTiming();
        b.bot.reset();
        b.world.reset();  // tearing down is not part of the boot
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads environment 1 with the next level chosen; returns false when the record is missing.
bool LoadLevel(ss::World& world, int level) {
    ss::World::Scope scope(world);
    auto* record = ss::UserStatsHolder::Instance.Get();
    if (!record) return false;
    record->selectedEnvID = 1;
    record->selectedLevelID = level;
    return world.sceneManager().LoadSceneNow("1_scifi1");
}

// state.range(0): 0 times the scene load, 1 the level start (the frame after it).
void BM_EnvironmentLoad(benchmark::State& state) {
    const bool levelStart = state.range(0) == 1;
    Booted b;
    if (!b.Boot() || !LoadLevel(*b.world, 1)) {
        state.SkipWithError("could not boot and load environment 1");
        return;
    }
    b.world->Step(b.options.frameTime);  // the first load and level start of the process: not timed
    int level = 1;
    std::vector<double> startMs;
    for (auto _ : state) {
        level = level % 60 + 1;
        if (levelStart) state.PauseTiming();
        if (!LoadLevel(*b.world, level)) state.SkipWithError("the record went missing");
        if (levelStart) state.ResumeTiming();
        if (!levelStart) state.PauseTiming();
        const Clock::time_point t0 = Clock::now();
        b.world->Step(b.options.frameTime);
        startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!levelStart) state.ResumeTiming();
    }
    // The slowest level start is what a player waits for once; the mean hides it.
    if (levelStart && !startMs.empty()) {
        std::sort(startMs.begin(), startMs.end());
        state.counters["median_ms"] = startMs[startMs.size() / 2];
        state.counters["max_ms"] = startMs.back();
    }
}
BENCHMARK(BM_EnvironmentLoad)->ArgName("level_start")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each level once, as a run of missions starts them: a level's bake may reuse the tiles of an
// earlier level of the same layout, never its own.
BENCHMARK(BM_EnvironmentLoad)
    ->ArgName("level_start")
    ->Arg(1)
    ->Iterations(59)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bake a level start makes (environment 1, level state.range(0)), on one thread and never from
// the cache.
void BM_BakeLevel(benchmark::State& state) {
    Booted b;
    if (!b.Boot() || !LoadLevel(*b.world, static_cast<int>(state.range(0)))) {
        state.SkipWithError("could not boot and load environment 1");
        return;
    }
    b.world->Step(b.options.frameTime);
    auto* nav = b.world->GetService<ss::Navigation>();
    ss::NavMeshSurface* surface = nav ? nav->activeSurface() : nullptr;
    if (!surface) {
        state.SkipWithError("the level has no navmesh");
        return;
    }
    ss::NavGeometry geometry;
    surface->CollectGeometry(geometry);
    for (auto _ : state) {
        ss::NavBakeResult r = ss::BakeNavMesh(geometry, surface->settings(), 1);
        if (!r.mesh) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(BM_BakeLevel)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// state.range(0): the cell size in centimetres (bench/arena's surface bakes at 20; the levels at 25).
void BM_BakeArenaOneThread(benchmark::State& state) {
    const ss::NavGeometry arena = ss::arena::LevelGeometry();
    ss::NavBakeSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    int polys = 0;
    for (auto _ : state) {
        ss::NavBakeResult r = ss::BakeNavMesh(arena, settings, 1);
        if (!r.mesh) state.SkipWithError(r.error.c_str());
        polys = r.mesh ? r.mesh->polyCount() : 0;
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polys"] = polys;
}
BENCHMARK(BM_BakeArenaOneThread)->ArgName("cell_cm")->Arg(20)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
