// The whole headless autoplay run as the executable plays it (boot, menus, scene loads and 20
// missions), measured in game seconds per CPU second of the process (user + system, so worker
// threads count). The same run counts heap allocations per level frame with a counting allocator
// that lives in this benchmark only, and times level frames: their p99 and maximum after the first
// frame of each level, the environment scene loads after the first of each scene (the frame that
// builds the scene and the one that switches to it) and the level starts (the next frame, whose Start phase
// activates the level). Other frames of a level scene that build the next scene in the background
// (behind the loading screen) are loads, reported apart (loading_frames, loading_frame_max_us).
// Level frames that create nothing (no object or component made, woken or started for the first
// time, or freed, no body's shape built, no scene loaded: World::objectChanges) are counted apart:
// they should not allocate at all (allocs_in_frames_creating_nothing).
// SS_ALLOC_SITES=1 lists where level-frame allocations come from (SS_ALLOC_SITES=quiet: only those
// of frames that create nothing); SS_SLOW_FRAMES=1 names each level frame over 1 ms.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "bench/bench_game_options.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace {
std::atomic<long> allocations{0};

// SS_ALLOC_SITES=1: where level-frame allocations come from. While `tracing` is set each
// allocation keeps its call stack in a fixed buffer (no allocation of its own); the report
// after the run names the most frequent callers.
constexpr int kTraceDepth = 10;
constexpr int kTraceCap = 800000;
struct Trace {
    void* frames[kTraceDepth];
    int depth;
};
Trace* traces = nullptr;
std::atomic<int> traceCount{0};
thread_local bool tracing = false;

void Note() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!tracing || !traces) return;
    int i = traceCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kTraceCap) return;
    tracing = false;  // backtrace may allocate the first time
    traces[i].depth = backtrace(traces[i].frames, kTraceDepth);
    tracing = true;
}
}  // namespace

// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    Note();
    size_t align = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// The most frequent call sites of the traced allocations, skipping the allocator's own frames.
void ReportSites(const char* frames) {
    const int n = std::min(traceCount.load(), kTraceCap);
    std::map<std::string, int> sites;
    for (int i = 0; i < n; ++i) {
        char** names = backtrace_symbols(traces[i].frames, traces[i].depth);
        std::string key;
        int kept = 0;
        for (int d = 1; d < traces[i].depth && kept < 4; ++d) {
            std::string f = names[d];
            if (f.find("operator new") != std::string::npos || f.find("_Znwm") != std::string::npos) continue;
            key += (kept++ ? " < " : "") + f.substr(f.find('(') == std::string::npos ? 0 : f.find('('));
        }
        std::free(names);
        ++sites[key];
    }
    std::vector<std::pair<int, std::string>> order;
    order.reserve(sites.size());
    for (auto& [k, c] : sites) order.emplace_back(c, k);
    std::sort(order.rbegin(), order.rend());
    std::fprintf(stderr, "allocation sites in %s (%d traced):\n", frames, n);
    for (size_t i = 0; i < order.size() && i < 25; ++i)
        std::fprintf(stderr, "%7d %s\n", order[i].first, order[i].second.c_str());
}

double Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Environment scenes are named "<n>_<environment><n>"; the others are menus.
bool IsLevelScene(const std::string& name) {
    return !name.empty() && name[0] >= '0' && name[0] <= '9';
}

void BM_AutoplayRun(benchmark::State& state) {
    const int missions = static_cast<int>(state.range(0));
    double game = 0, cpu = 0, wall = 0, p99 = 0, worst = 0, allocsPerFrame = 0, quietShare = 0;
    long levelFrames = 0, loadFrames = 0;
    // Level frames in which nothing was made or freed, and the allocations they made.
    long idleFrames = 0, idleAllocs = 0, idleFramesAllocating = 0;
    double loadFrameMax = 0;
    // The frames that load an environment scene and those that start its level, in play order.
    std::vector<float> loadUs, startUs;
    double firstLoadUs = 0;
    const char* sitesEnv = std::getenv("SS_ALLOC_SITES");
    const bool sites = sitesEnv != nullptr;
    const bool idleSitesOnly = sites && std::string_view(sitesEnv) == "quiet";
    const bool slow = std::getenv("SS_SLOW_FRAMES") != nullptr;  // names level frames over 1 ms
    if (sites) traces = static_cast<Trace*>(std::calloc(kTraceCap, sizeof(Trace)));
    for (auto _ : state) {
        ss::AppOptions o = ss::bench::AutoplayOptions("ss-bench-autoplay-run", missions);
        using Clock = std::chrono::steady_clock;
        const double cpu0 = CpuSeconds();
        const auto wall0 = Clock::now();
        auto world = ss::CreateGameWorld(o);
        world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front());
        std::ostringstream out;
        ss::Autoplay bot(*world, o, out);
        std::vector<float> frameUs;
        loadUs.clear();
        startUs.clear();
        std::set<std::string> loaded;
        long allocs = 0, quiet = 0;
        levelFrames = 0;
        loadFrames = 0;
        idleFrames = idleAllocs = idleFramesAllocating = 0;
        loadFrameMax = 0;
        std::string before = world->sceneManager().activeSceneName();
        const ss::Scene* sceneBefore = world->activeScene();
        int inLevel = 0;  // frames since the level scene became active
        float previousUs = 0;
        while (bot.BeforeFrame()) {
            const long a0 = allocations.load(std::memory_order_relaxed);
            const uint64_t changes0 = world->objectChanges();
            const int traced0 = traceCount.load();
            tracing = sites;
            // A frame that builds the next scene behind the loading screen is part of that load.
            const bool loading = world->sceneManager().loading();
            const auto t0 = Clock::now();
            world->Step(o.frameTime);
            const float us = std::chrono::duration<float, std::micro>(Clock::now() - t0).count();
            tracing = false;
            const long a = allocations.load(std::memory_order_relaxed) - a0;
            const bool createsNothing = world->objectChanges() == changes0;
            std::string after = world->sceneManager().activeSceneName();
            // A mission played again loads the same scene anew: that frame is a load, too.
            const ss::Scene* sceneAfter = world->activeScene();
            inLevel = IsLevelScene(after) && after == before && sceneAfter == sceneBefore ? inLevel + 1 : 0;
            sceneBefore = sceneAfter;
            if (IsLevelScene(after) && inLevel > 1 && loading) {
                loadFrameMax = std::max(loadFrameMax, static_cast<double>(us));
                ++loadFrames;
                traceCount = std::min(traced0, kTraceCap);
            } else if (IsLevelScene(after) && inLevel <= 1) {
                // The frame that loads the scene and the next, whose Start activates the level.
                // A background load builds the scene in one frame and switches to it in the next.
                // The first load of each scene reads its file and builds it; the later ones are
                // what a mission waits for.
                if (inLevel == 0 && !loaded.insert(after).second)
                    loadUs.push_back(us + previousUs);
                else if (inLevel == 0)
                    firstLoadUs = std::max(firstLoadUs, static_cast<double>(us + previousUs));
                else
                    startUs.push_back(us);
                traceCount = std::min(traced0, kTraceCap);  // only level frames are counted
            } else if (IsLevelScene(after)) {
                if (slow && us > 1000)
                    std::fprintf(stderr,
                                 "slow level frame: %.0f us, %s, frame %d of the level, %ld allocations\n",
                                 static_cast<double>(us), after.c_str(), inLevel, a);
                frameUs.push_back(us);
                allocs += a;
                quiet += a == 0;
                ++levelFrames;
                if (createsNothing) {
                    ++idleFrames;
                    idleAllocs += a;
                    idleFramesAllocating += a != 0;
                } else if (idleSitesOnly) {
                    traceCount = std::min(traced0, kTraceCap);
                }
            }
            if (!IsLevelScene(after)) traceCount = std::min(traced0, kTraceCap);
            before = std::move(after);
            previousUs = us;
        }
        cpu += CpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(Clock::now() - wall0).count();
        game += world->time().unscaledTime;
        std::sort(frameUs.begin(), frameUs.end());
        if (!frameUs.empty()) {
            p99 = frameUs[frameUs.size() * 99 / 100];
            worst = frameUs.back();
        }
        allocsPerFrame = levelFrames ? static_cast<double>(allocs) / static_cast<double>(levelFrames) : 0;
        quietShare = levelFrames ? static_cast<double>(quiet) / static_cast<double>(levelFrames) : 0;
        if (bot.exitCode() != 0 && out.str().find("missions won") == std::string::npos)
            state.SkipWithError(("the run did not finish: " + out.str().substr(0, 400)).c_str());
    }
    if (sites) ReportSites(idleSitesOnly ? "level frames that create nothing" : "level frames");
    state.counters["game_s_per_cpu_s"] = cpu > 0 ? game / cpu : 0;
    state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["level_frames"] = static_cast<double>(levelFrames);
    state.counters["level_p99_us"] = p99;
    state.counters["level_max_us"] = worst;
    state.counters["level_start_max_us"] =
        startUs.empty() ? 0 : *std::max_element(startUs.begin(), startUs.end());
    state.counters["env_load_first_max_us"] = firstLoadUs;
    state.counters["env_load_median_us"] = Median(loadUs);
    state.counters["env_load_max_us"] = loadUs.empty() ? 0 : *std::max_element(loadUs.begin(), loadUs.end());
    state.counters["level_start_median_us"] = Median(startUs);
    state.counters["loading_frames"] = static_cast<double>(loadFrames);
    state.counters["loading_frame_max_us"] = loadFrameMax;
    state.counters["allocs_per_level_frame"] = allocsPerFrame;
    state.counters["level_frames_without_alloc"] = quietShare;
    state.counters["level_frames_creating_nothing"] = static_cast<double>(idleFrames);
    state.counters["allocs_in_frames_creating_nothing"] = static_cast<double>(idleAllocs);
    state.counters["frames_creating_nothing_that_allocate"] = static_cast<double>(idleFramesAllocating);
}
BENCHMARK(BM_AutoplayRun)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
