// Navigation costs: baking a level-sized arena, and a frame of a hundred crowd agents.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation.h"

namespace ss {
namespace {

// A 100 x 100 m floor with 48 crates and walls of assorted sizes, always the same.
NavGeometry Arena() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {100, 1, 100});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45, 45), size(1, 6), height(1, 4), turn(0, 90);
    for (int i = 0; i < 48; ++i) {
        float h = height(rng);
        g.AddBox({pos(rng), h / 2, pos(rng)}, {size(rng), h, size(rng)}, Quaternion::Euler(0, turn(rng), 0));
    }
    return g;
}

void BM_BakeArena(benchmark::State& state) {
    const NavGeometry arena = Arena();
    int polys = 0;
    for (auto _ : state) {
        NavBakeResult r = BakeNavMesh(arena, {});
        if (!r.mesh) state.SkipWithError(r.error.c_str());
        polys = r.mesh ? r.mesh->polyCount() : 0;
        benchmark::DoNotOptimize(r.mesh);
    }
    state.counters["polys"] = polys;
}
// Tiles bake on several threads: wall time is what a level load waits for.
BENCHMARK(BM_BakeArena)->Unit(benchmark::kMillisecond)->UseRealTime();

// Carries the arena for the surface to bake, as colliders would.
class ArenaGeometry : public Component {
public:
    NavGeometry geometry = Arena();
};

void BM_CrowdFrame100Agents(benchmark::State& state) {
    World world(1);
    InstallNav(world);
    world.registry().Register<ArenaGeometry, Component>("ArenaGeometry");
    auto& nav = *world.GetService<Navigation>();
    nav.SetGeometrySource([](const Component& c, NavGeometry& out) {
        if (const auto* a = dynamic_cast<const ArenaGeometry*>(&c)) out.Append(a->geometry);
    });
    GameObject* level = world.CreateGameObject("Level");
    world.AddComponent<ArenaGeometry>(*level);
    world.AddComponent<NavMeshSurface>(*level);
    if (!nav.activeMesh()) {
        state.SkipWithError("arena did not bake");
        return;
    }

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-45, 45);
    auto somewhere = [&] {
        Vector3 p;
        while (!nav.SamplePosition({pos(rng), 0, pos(rng)}, 1, p)) {
        }
        return p;
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        GameObject* o = world.CreateGameObject("Agent" + std::to_string(i));
        o->transform().SetPosition(somewhere());
        agents.push_back(world.AddComponent<NavMeshAgent>(*o));
        agents.back()->SetDestination(somewhere());
    }
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);  // past the first path searches
    for (auto _ : state) {
        world.Step(1.0 / 60);
        // Whoever got there walks on, so the crowd stays busy.
        for (NavMeshAgent* a : agents)
            if (!a->pathPending() && !a->hasPath()) a->SetDestination(somewhere());
    }
}
BENCHMARK(BM_CrowdFrame100Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ss
