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
// Bullet's own memory (btAlignedAlloc) comes from the engine's block lists (bullet_memory), which
// take fresh blocks with operator new: those are counted here like any other.
// SS_ALLOC_SITES=1 lists where level-frame allocations come from (SS_ALLOC_SITES=quiet: only those
// of frames that create nothing); SS_SLOW_FRAMES=1 names each level frame over 1 ms, of wall time
// or of the thread's CPU time (a frame on a busy core is often preempted), and reports the level
// frames' CPU-time p99 and maximum too (level_cpu_p99_us, level_cpu_max_us).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <time.h>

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
#include "engine/physics/bullet_memory.h"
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

// "function (file offset)" for each traced address, read through addr2line, one call per object.
std::map<void*, std::string> Symbolize(const std::set<void*>& addresses) {
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byObject;
    std::map<void*, std::string> names;
    for (void* a : addresses) {
        Dl_info info{};
        if (!dladdr(a, &info) || !info.dli_fname) {
            names[a] = "?";
            continue;
        }
        // A return address points past its call; one byte back lands on the call's line.
        const uintptr_t offset =
            reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
        byObject[info.dli_fname].emplace_back(a, offset);
    }
    for (auto& [object, list] : byObject) {
        std::string path = object == "" ? "/proc/self/exe" : object;
        std::string cmd = "addr2line -f -C -e '" + path + "'";
        for (auto& [a, offset] : list) {
            char hex[32];
            std::snprintf(hex, sizeof hex, " 0x%lx", static_cast<unsigned long>(offset));
            cmd += hex;
        }
        FILE* p = popen(cmd.c_str(), "r");
        char line[4096];
        for (auto& [a, offset] : list) {
            std::string fn = p && std::fgets(line, sizeof line, p) ? line : "?";
            if (p && !std::fgets(line, sizeof line, p)) line[0] = 0;  // the file:line
            fn.erase(fn.find_last_not_of('\n') + 1);
            // Templates spell out every argument; the head of the name is enough to place it.
            if (fn.size() > 90) fn = fn.substr(0, 90) + "...";
            names[a] = fn;
        }
        if (p) pclose(p);
    }
    return names;
}

// The most frequent call sites of the traced allocations, skipping the allocator's own frames.
void ReportSites(const char* frames) {
    const int n = std::min(traceCount.load(), kTraceCap);
    std::set<void*> addresses;
    for (int i = 0; i < n; ++i)
        for (int d = 1; d < traces[i].depth; ++d) addresses.insert(traces[i].frames[d]);
    const std::map<void*, std::string> names = Symbolize(addresses);
    std::map<std::string, int> sites;
    int bullet = 0;
    for (int i = 0; i < n; ++i) {
        std::string key;
        int kept = 0;
        bool throughBullet = false;
        for (int d = 1; d < traces[i].depth && kept < 5; ++d) {
            const std::string& f = names.at(traces[i].frames[d]);
            if (f.find("bullet_memory") != std::string::npos ||
                f.find("btAlignedAlloc") != std::string::npos) {
                throughBullet = true;
                continue;
            }
            if (f.find("operator new") != std::string::npos || f.find("Note(") != std::string::npos) continue;
            key += (kept++ ? " < " : "") + f;
        }
        if (throughBullet) key = "[bullet] " + key;
        bullet += throughBullet;
        ++sites[key];
    }
    std::vector<std::pair<int, std::string>> order;
    order.reserve(sites.size());
    for (auto& [k, c] : sites) order.emplace_back(c, k);
    std::sort(order.rbegin(), order.rend());
    std::fprintf(stderr, "allocation sites in %s (%d traced, %d of them Bullet's):\n", frames, n, bullet);
    for (size_t i = 0; i < order.size() && i < 40; ++i)
        std::fprintf(stderr, "%7d %s\n", order[i].first, order[i].second.c_str());
}

double Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The calling thread's CPU time: a system call, so only read when SS_SLOW_FRAMES asks for it.
double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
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
    double cpuP99 = 0, cpuWorst = 0;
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
        std::vector<float> frameUs, frameCpuUs;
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
            const double c0 = slow ? ThreadCpuUs() : 0;
            const auto t0 = Clock::now();
            world->Step(o.frameTime);
            const float us = std::chrono::duration<float, std::micro>(Clock::now() - t0).count();
            const float cpuUs = slow ? static_cast<float>(ThreadCpuUs() - c0) : 0;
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
                if (slow && (us > 1000 || cpuUs > 1000))
                    std::fprintf(stderr,
                                 "slow level frame: %.0f us (%.0f us of CPU), %s, frame %d of the level, %ld "
                                 "allocations\n",
                                 static_cast<double>(us), static_cast<double>(cpuUs), after.c_str(), inLevel,
                                 a);
                frameUs.push_back(us);
                if (slow) frameCpuUs.push_back(cpuUs);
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
        std::sort(frameCpuUs.begin(), frameCpuUs.end());
        if (!frameCpuUs.empty()) {
            cpuP99 = frameCpuUs[frameCpuUs.size() * 99 / 100];
            cpuWorst = frameCpuUs.back();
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
    if (slow) {
        state.counters["level_cpu_p99_us"] = cpuP99;
        state.counters["level_cpu_max_us"] = cpuWorst;
    }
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
    // Bullet's blocks over the whole process: from the heap, and handed out again from the lists.
    const ss::bullet_memory::Stats b = ss::bullet_memory::stats();
    state.counters["bullet_blocks_fresh"] = static_cast<double>(b.fresh + b.large);
    state.counters["bullet_blocks_reused"] = static_cast<double>(b.reused);
}
BENCHMARK(BM_AutoplayRun)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
