// Profile store costs on a real file: one frame's writes plus Commit (budget 2 ms), and Open of a
// typical profile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/profile_store.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own, removed when the benchmark ends.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("ss_store_bench_" + name + "_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keys.push_back("pref_" + std::to_string(i));
    return keys;
}

// 20 SetInt + 10 SetString, each a new value, then Commit: one frame's worth.
void BM_FrameCommit(benchmark::State& state) {
    TempDir dir("frame");
    auto store = ss::ProfileStore::Open(dir.path() / "profile.db");
    const std::vector<std::string> keys = Keys(30);
    int frame = 0;
    // The mean hides WAL auto-checkpoints (every ~1000 pages, with an fsync); the frame budget cares
    // about the worst frame.
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++frame;
        for (int k = 0; k < 30; ++k) {
            if (k % 3 == 2) {
                store->SetString(keys[k], "value " + std::to_string(frame));
            } else {
                store->SetInt(keys[k], frame);
            }
        }
        store->Commit();
        worst = std::max(
            worst,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * 30);
    state.counters["worst_frame_us"] = worst;
}
BENCHMARK(BM_FrameCommit)->Unit(benchmark::kMicrosecond);

// Open (validate and read every row) of a profile of 100 keys; the close (a WAL checkpoint) is timed
// as close:1.
void BM_Open100Keys(benchmark::State& state) {
    TempDir dir("open");
    const fs::path file = dir.path() / "profile.db";
    {
        auto store = ss::ProfileStore::Open(file);
        const std::vector<std::string> keys = Keys(100);
        for (int k = 0; k < 100; ++k) {
            if (k % 2) {
                store->SetString(keys[k], "some setting text " + std::to_string(k));
            } else {
                store->SetInt(keys[k], k * 1000);
            }
        }
        store->Commit();
    }
    const bool timeClose = state.range(0) != 0;
    for (auto _ : state) {
        if (timeClose) state.PauseTiming();
        auto store = ss::ProfileStore::Open(file);
        benchmark::DoNotOptimize(store->GetInt("pref_0"));
        if (timeClose) {
            state.ResumeTiming();
        } else {
            state.PauseTiming();
        }
        store.reset();
        if (!timeClose) state.ResumeTiming();
    }
}
BENCHMARK(BM_Open100Keys)->ArgName("close")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
