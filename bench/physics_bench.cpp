// Physics queries against a level of 2,000 colliders: 10,000 ray casts and 1,000 overlap tests per
// iteration, plus sphere casts, queries interleaved with moves, and fixed steps with bodies.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace ss;

// Measures physics queries and steps on a generated level. Each benchmark builds its own Level
// before the timed loop; the query ones then draw their rays from it, so neither cost is counted.
// Level owns the world and hands out plain pointers into it, which are good only while the Level
// lives. Hits are summed and passed to DoNotOptimize so that the queries cannot be dropped as
// unused work, and items processed count queries, not iterations.
constexpr int kColliders = 2000;
constexpr float kLevelSize = 200;  // metres, square

// A level of crates, pillars, pipes and boulders spread over a floor, with a few trigger zones.
struct Level {
    std::unique_ptr<World> world = std::make_unique<World>(7);
    Physics* physics = nullptr;
    // The fixed seed repeats the same layout on each run. The constructor and Rays share this
    // generator, so an extra draw in the constructor changes the rays as well, and a second call
    // to Rays gives different ones.
    std::mt19937 rng{1234};
    std::vector<GameObject*> objects;

    explicit Level(int bodies = 0) {
        InstallPhysics(*world);
        physics = &Physics::Of(*world);
        std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2), size(0.5f, 4.0f),
            angle(0, 360);
        GameObject* floor = world->CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({kLevelSize, 1, kLevelSize});
        // Starts at 1 because the floor is the first collider: 1,999 props and the floor make
        // kColliders. Falling crates come on top of that.
        for (int i = 1; i < kColliders; ++i) {
            GameObject* o = world->CreateGameObject("Prop");
            o->layer = i % 4;
            float s = size(rng);
            // The floor's top is at y = 0, so a centre at s / 2 rests cubes and spheres on it.
            // Pillars are 2s tall and sink in: with s = 2 one reaches from -1 to 3.
            o->transform().SetPositionAndRotation({pos(rng), s / 2, pos(rng)},
                                                  Quaternion::Euler(0, angle(rng), 0));
            switch (i % 4) {
                case 0:
                    o->AddComponent<BoxCollider>()->SetSize({s, s, s});
                    break;
                case 1:
                    o->AddComponent<BoxCollider>()->SetSize({0.6f, s * 2, 0.6f});
                    break;
                case 2: {
                    auto* c = o->AddComponent<CapsuleCollider>();
                    c->SetRadius(0.3f);
                    c->SetHeight(s * 2);
                    // i is 2, 6, 10 and so on here, which gives 2, 0, 1 in turn, so all three
                    // directions occur.
                    c->SetDirection(i % 3);
                    break;
                }
                default:
                    o->AddComponent<SphereCollider>()->SetRadius(s / 2);
                    break;
            }
            // Multiples of 100 are also multiples of 4, so the 19 trigger zones are all cubes from
            // case 0.
            if (i % 100 == 0) o->GetComponent<Collider>()->SetIsTrigger(true);
            objects.push_back(o);
        }
        for (int i = 0; i < bodies; ++i) {
            GameObject* o = world->CreateGameObject("Crate");
            // Crates start within 20 m of the centre at ten heights, 1.2 m apart, from 2 m to 12.8
            // m: i = 13 starts at 5.6 m.
            o->transform().SetPosition(
                {pos(rng) * 0.2f, 2.0f + 1.2f * static_cast<float>(i % 10), pos(rng) * 0.2f});
            o->AddComponent<BoxCollider>();
            o->AddComponent<Rigidbody>();
        }
    }

    struct Ray {
        Vector3 origin, dir;
    };
    std::vector<Ray> Rays(int n) {
        std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2), height(0.2f, 3.0f),
            unit(-1, 1);
        std::vector<Ray> out;
        for (int i = 0; i < n; ++i) {
            // Scaling y by 0.2 keeps most rays shallow, so they run along the level rather than
            // straight into the floor or the sky.
            Vector3 d{unit(rng), unit(rng) * 0.2f, unit(rng)};
            out.push_back({{pos(rng), height(rng), pos(rng)}, d.normalized()});
        }
        return out;
    }
};

void BM_Raycast10k(benchmark::State& state) {
    Level level;
    auto rays = level.Rays(10000);
    float reach = static_cast<float>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        for (const auto& r : rays) {
            RaycastHit hit;
            // An argument of 0 stands for unlimited reach; 50 stops the ray after 50 m.
            hits += level.physics->Raycast(r.origin, r.dir, hit, reach > 0 ? reach : Mathf::Infinity);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
    state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations() * rays.size());
}
BENCHMARK(BM_Raycast10k)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere1k(benchmark::State& state) {
    Level level;
    auto rays = level.Rays(1000);
    float radius = static_cast<float>(state.range(0));
    size_t found = 0;
    for (auto _ : state)
        for (const auto& r : rays) found += level.physics->OverlapSphere(r.origin, radius).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * rays.size());
}
BENCHMARK(BM_OverlapSphere1k)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SphereCast1k(benchmark::State& state) {
    Level level;
    auto rays = level.Rays(1000);
    int hits = 0;
    for (auto _ : state)
        for (const auto& r : rays) {
            RaycastHit hit;
            hits += level.physics->SphereCast(r.origin, 0.3f, r.dir, hit, 30.0f);
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_SphereCast1k)->Unit(benchmark::kMillisecond);

// Game code moving things between queries: every query first picks up the moves.
void BM_RaycastAfterMoves1k(benchmark::State& state) {
    Level level;
    auto rays = level.Rays(1000);
    size_t movers = static_cast<size_t>(state.range(0));
    int hits = 0, frame = 0;
    for (auto _ : state)
        for (const auto& r : rays) {
            ++frame;
            for (size_t m = 0; m < movers; ++m) {
                // Picks movers spread over the props: in frame 1 they are 7, 20, 33 and so on.
                // With up to 20 movers the offsets stay below the 1,999 props, so none is moved
                // twice before one query. The floor is not in objects and stays put.
                Transform& t = level.objects[(frame * 7 + m * 13) % level.objects.size()]->transform();
                t.SetPosition(t.position() + Vector3{0.01f, 0, 0});
            }
            RaycastHit hit;
            hits += level.physics->Raycast(r.origin, r.dir, hit, 50.0f);
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_RaycastAfterMoves1k)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A fixed step of the whole level with falling crates and the trigger zones checked.
void BM_FixedStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    // Stepping by exactly fixedDeltaTime aims at one fixed step per iteration. The level is not
    // rebuilt in between, so the crates carry on from where the last step left them.
    for (auto _ : state) level.world->Step(level.world->time().fixedDeltaTime);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStep)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
