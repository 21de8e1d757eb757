// Frame cost of the engine core: many components, routines, delayed calls; scene loading.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"

namespace ss {
namespace {

// Times a world step, or a scene load, with one trivial component. The benchmarks get their world
// from MakeWorld and fill it, or build the scene text, before the timed loop. The names given in
// Reflect are the ones the scene text and InvokeRepeating use, so a rename has to be made in both
// places.
class Spinner : public Behaviour {
public:
    float angle = 0;
    int calls = 0;
    void Update() override { angle += 1.0f; }
    void Tick() { ++calls; }
    Routine Sleep(double t) {
        while (true) co_await WaitForSeconds(t);
    }
    static void Reflect(TypeBuilder<Spinner>& t) {
        t.Field("angle", &Spinner::angle).Method("Tick", &Spinner::Tick);
    }
};

std::unique_ptr<World> MakeWorld() {
    auto w = std::make_unique<World>(1);
    w->registry().Register<Spinner>("Spinner");
    return w;
}

void BM_FrameWith10kComponents(benchmark::State& state) {
    auto w = MakeWorld();
    for (int i = 0; i < 100; ++i) {
        GameObject* parent = w->CreateGameObject("P" + std::to_string(i));
        for (int j = 0; j < 100; ++j) w->AddComponent<Spinner>(*w->CreateGameObject("C", parent));
    }
    // One step before timing keeps first-frame work on the new components out of the result.
    w->Step(1.0 / 60);
    for (auto _ : state) w->Step(1.0 / 60);
}
BENCHMARK(BM_FrameWith10kComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kRoutines(benchmark::State& state) {
    auto w = MakeWorld();
    Spinner* s = w->AddComponent<Spinner>(*w->CreateGameObject("Host"));
    // Waits run from 0.5 s to about 10.48 s, one frame apart: i = 90 gives 0.5 + 1.5 = 2 s. Sleep
    // never returns, so no routine finishes.
    for (int i = 0; i < 10000; ++i) s->StartCoroutine(s->Sleep(0.5 + (i % 600) / 60.0));
    for (auto _ : state) w->Step(1.0 / 60);
}
BENCHMARK(BM_FrameWith10kRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kDelayedCalls(benchmark::State& state) {
    auto w = MakeWorld();
    Spinner* s = w->AddComponent<Spinner>(*w->CreateGameObject("Host"));
    // First delays cover 600 frames and the 10 s period is 600 frames too, so after half a second
    // 16 or 17 calls fall due per frame.
    for (int i = 0; i < 10000; ++i) s->InvokeRepeating("Tick", 0.5f + (i % 600) / 60.0f, 10.0f);
    for (auto _ : state) w->Step(1.0 / 60);
}
BENCHMARK(BM_FrameWith10kDelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 1000; ++i) {
        if (i) text += ",";
        text += R"({"name": "G)" + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Spinner", "angle": 2}],
                "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d", "active": false}]})";
    }
    text += "]}";
    auto w = MakeWorld();
    for (auto _ : state) {
        // Parsing is inside the loop, so the result is parse plus load.
        Json doc = AssetDatabase::ParseJson(text, "bench");
        benchmark::DoNotOptimize(w->sceneManager().LoadSceneNow("Bench", doc));
    }
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ss
