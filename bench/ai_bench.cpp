// Fifty agents engaging the player on a navmesh: sight rays, guns, the crowd, hit boxes that move
// with their agents. The figure that matters is the whole world step per frame (target: under
// 2 ms in the release build on one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/world.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_module.h"
#include "framework/fx/fx_module.h"

namespace ss {
namespace {

// The player's damage handler, without the dying: the bench must go on.
class BenchPlayer : public Behaviour {
public:
    float taken = 0;
    // Counts from the first warm-up frame on and is not reset, so the benchmark subtracts the
    // count it read before its timed loop.
    int hits = 0;
    void Damage(float amount) {
        taken += amount;
        ++hits;
    }
    static void Reflect(TypeBuilder<BenchPlayer>& t) { t.Method("Damage", &BenchPlayer::Damage); }
};

// std::to_string writes six decimals and no exponent, so 11.5 becomes 11.500000, which is a valid
// JSON number.
std::string N(float v) {
    return std::to_string(v);
}

// One agent as scene JSON, placed at (x, 0, z). Of the fifty, indices 0, 3 ... 48 make 17
// Berserkers and the other 33 are Tactical. The hit boxes do not overlap: the body spans 0.5 to
// 1.5 m, the head 1.55 to 1.85 m.
std::string Agent(int i, float x, float z) {
    const char* type = i % 3 == 0 ? "Berserker" : "Tactical";
    return R"({"name": "Agent)" + std::to_string(i) + R"(", "transform": {"position": [)" + N(x) + ", 0, " +
           N(z) +
           R"(]}, "components": [
        {"type": "NavMeshAgent", "speed": 3.5, "radius": 0.4},
        {"type": "AiHealth", "health": 1000000},
        {"type": "AiBehaviour", "aiType": ")" +
           type + R"(", "idleBehaviour": "Search", "sightRange": 60},
        {"type": "AiGun", "fireRate": 2, "accuracy": 0.3, "damage": 1, "range": 45},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}],
      "children": [
        {"name": "Body", "tag": "HitBox", "layer": 25, "transform": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider", "size": [0.6, 1, 0.4]}, {"type": "AiHitBox"}]},
        {"name": "Head", "tag": "Head", "layer": 25, "transform": {"position": [0, 1.7, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.15}, {"type": "AiHitBox", "multiplier": 2}]}]})";
}

// An 80 m square with pillars that block sight and paths, cover points between them, the player
// in the middle and the agents on a ring around him.
std::string Arena() {
    // Leaves Level's children array open so the pillars can be appended. The floor is 1 m thick
    // and centred at -0.5, which puts its top at y = 0.
    std::string level = R"({"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]})";
    int n = 0;
    for (int gx = -3; gx <= 3; ++gx)
        for (int gz = -3; gz <= 3; ++gz) {
            // Keeps alternate cells, as on a chessboard, and leaves the player's cell free: 25 of
            // the 49 cells have an even sum, less the centre makes 24 pillars. Comparing with 0
            // also holds for negative odd sums, whose remainder is -1.
            if ((gx + gz) % 2 != 0 || (gx == 0 && gz == 0)) continue;
            level += R"(, {"name": "Pillar)" + std::to_string(n++) + R"(", "transform": {"position": [)" +
                     N(gx * 10.0f) + ", 1.5, " + N(gz * 10.0f) +
                     R"(]}, "components": [{"type": "BoxCollider", "size": [2, 3, 2]}]})";
        }
    level += "]}";
    // Everything appended from here on is a sibling of Level, so Level's own children stay just
    // the floor and the pillars.
    std::string objects = level;
    objects += R"(, {"name": "Player", "tag": "Player", "layer": 8, "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}, {"type": "BenchPlayer"}]})";
    // Twenty points 18 degrees apart, just inside the nearest pillars, whose inner corners at (9,
    // 9) are 12.7 m from the centre.
    for (int i = 0; i < 20; ++i) {
        float a = static_cast<float>(i) * 2 * Mathf::PI / 20;
        objects += R"(, {"name": "Cover)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   N(std::cos(a) * 11.5f) + ", 0, " + N(std::sin(a) * 11.5f) +
                   R"(]}, "components": [{"type": "AiCoverPoint"}]})";
    }
    for (int i = 0; i < 50; ++i) {
        float a = static_cast<float>(i) * 2 * Mathf::PI / 50;
        // The radii cycle through 18, 22, 26, 30 and 34 m, so even the outermost agent starts
        // within its gun's range of 45 and its sight range of 60.
        float r = 18.0f + static_cast<float>(i % 5) * 4.0f;
        objects += ", " + Agent(i, std::cos(a) * r, std::sin(a) * r);
    }
    return R"({"objects": [)" + objects + "]}";
}

std::unique_ptr<World> MakeWorld() {
    auto world = std::make_unique<World>(7);
    InstallPhysics(*world);
    InstallNav(*world);
    InstallAnim(*world);
    InstallAudio(*world, false);
    InstallRender(*world);
    InstallAi(*world);
    InstallFx(*world);
    // Has to precede the load, since the scene JSON names this type.
    world->registry().Register<BenchPlayer>("BenchPlayer");
    if (!world->sceneManager().LoadSceneNow("Arena", AssetDatabase::ParseJson(Arena(), "Arena")))
        return nullptr;
    return world;
}

void BM_FiftyAgentsEngaging(benchmark::State& state) {
    std::unique_ptr<World> world = MakeWorld();
    if (!world) {
        state.SkipWithError("the arena did not load");
        return;
    }
    const double dt = 1.0 / 60;
    // The first seconds, while every agent asks for paths and closes in, are the heaviest.
    double worstWarmup = 0;
    // 180 frames are three seconds of game time. They run before the timed loop, so their cost
    // shows only in warmupWorstMs.
    for (int i = 0; i < 180; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        world->Step(dt);
        worstWarmup = std::max(
            worstWarmup,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    auto* player = world->FindObjectOfType<BenchPlayer>();
    int hitsBefore = player ? player->hits : 0;
    for (auto _ : state) world->Step(dt);

    int engaged = 0, firing = 0;
    // A snapshot after the last step, not an average over the run.
    for (AiBehaviour* b : world->FindObjectsOfType<AiBehaviour>()) {
        engaged += b->state() == AiState::Engage;
        firing += b->gun() && b->gun()->firing();
    }
    state.counters["warmupWorstMs"] = worstWarmup;
    state.counters["engaged"] = engaged;
    state.counters["firing"] = firing;
    // kAvgIterations divides by the iteration count: 300 hits over 600 timed frames give 0.5.
    state.counters["hitsPerFrame"] =
        benchmark::Counter(player ? player->hits - hitsBefore : 0, benchmark::Counter::kAvgIterations);
}
// The library may call the function again with more iterations until three seconds are measured;
// each call builds a new world and repeats the warm-up untimed.
BENCHMARK(BM_FiftyAgentsEngaging)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace ss
