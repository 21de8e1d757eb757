// The arena workload in our engine, the same scenario as the Godot peer project: a floor with 40
// boxes, a baked navmesh, N agents on character movers that cast a sight ray every physics step,
// path to a circling player every 0.5 s and fire on a timer, 20 trigger volumes and 1000 routines
// waiting in loops. Prints one line in the peer's format so the two can be set side by side:
//   bench_arena [AGENTS] [FRAMES]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/arena/arena_level.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"

namespace ss {
namespace {

// Writes the arena as scene JSON, loads it into a world with physics and navigation, times a
// separate navmesh bake and then steps the world frame by frame, printing the timings. The
// behaviours report through one global set of counters, which is printed after the last frame. The
// player publishes itself in a static pointer that the agents read in every fixed step, and its
// place on the circle follows from the frame counter its own Update advances. Behaviour types have
// to be registered before the scene that names them is loaded.
struct Counters {
    long shots = 0, hits = 0, triggers = 0, waits = 0, sighted = 0;
    long frames = 0;  // frames whose Update has run, as the peer counts them
};
// Not reset anywhere, so the totals cover the whole process; main calls Run once.
Counters counters;

class ArenaPlayer : public Behaviour {
public:
    // Set while a player is awake. Agents use it without a null check, so the scene has to contain
    // a player that wakes before their first fixed step.
    static inline ArenaPlayer* current = nullptr;
    void Awake() override { current = this; }
    void OnDestroy() override { current = nullptr; }
    // The position is computed from the frame count rather than accumulated, so two fixed steps
    // within one frame give the same place. At 0.01 rad a frame and 30 m radius the player covers
    // 0.3 m a frame and a full circle in about 628 frames.
    void FixedUpdate() override {
        float a = 0.01f * static_cast<float>(counters.frames);
        transform().SetPosition({30 * std::cos(a), 1, 30 * std::sin(a)});
    }
    void Update() override { ++counters.frames; }
    static void Reflect(TypeBuilder<ArenaPlayer>&) {}
};

class ArenaAgent : public Behaviour {
public:
    int index = 0;

    void Start() override {
        mover_ = GetComponent<CharacterController>();
        physics_ = &Physics::Of(world());
        nav_ = world().GetService<Navigation>();
        // Spreads the shots out: agent 0 fires every 0.5 s, agent 49 every 0.99 s. The first shot
        // comes after one full period.
        float period = 0.5f + 0.01f * static_cast<float>(index);
        InvokeRepeating("Fire", period, period);
    }

    void FixedUpdate() override {
        const float dt = static_cast<float>(time().fixedDeltaTime);
        Vector3 pos = transform().position();
        Vector3 target = ArenaPlayer::current->transform().position();
        // Sight: the ray starts above the capsule, so it never meets the agent itself.
        RaycastHit hit;
        // The hit has to be on the player's own object, so a crate or another agent in between
        // means no sighting. This counts agent steps with a clear view, not distinct agents.
        if (physics_->Linecast(pos + Vector3{0, 0.8f, 0}, target, hit) &&
            &hit.collider->gameObject() == &ArenaPlayer::current->gameObject())
            ++counters.sighted;
        // Starts at 0, so the first fixed step already asks for a path. Agents that start together
        // therefore also repath in the same step, every half second.
        repath_ -= dt;
        if (repath_ <= 0) {
            nav_->CalculatePath(pos, target, path_);
            repath_ = 0.5f;
        }
        // Element 0 is taken as the starting point and element 1 as the next corner; a path with
        // fewer than two points leaves the agent standing.
        if (path_.size() > 1) {
            Vector3 dir = path_[1] - pos;
            // Height is dropped so that the gap between the agent's centre and the path's corners
            // affects neither the arrival test nor the speed.
            dir.y = 0;
            // Drops a corner once it is within 0.3 m, but keeps the last one as the goal. This
            // step still heads for the old corner, as dir is already computed.
            if (dir.magnitude() < 0.3f && path_.size() > 2) path_.erase(path_.begin());
            float len = dir.magnitude();
            // Dividing by len makes the speed 3.5 m/s at any distance, for example 0.07 m in a
            // step of 0.02 s; the guard avoids dividing by zero on top of the corner.
            if (len > 1e-6f) mover_->Move(dir * (3.5f * dt / len));
        }
    }

    // Fires whether or not the player is in sight; a random draw, not a ray, decides the hit.
    void Fire() {
        ++counters.shots;
        if (world().random().value() > 0.5f) ++counters.hits;
    }

    static void Reflect(TypeBuilder<ArenaAgent>& t) {
        t.Field("index", &ArenaAgent::index).Method("Fire", &ArenaAgent::Fire);
    }

private:
    CharacterController* mover_ = nullptr;
    Physics* physics_ = nullptr;
    Navigation* nav_ = nullptr;
    std::vector<Vector3> path_;
    float repath_ = 0;
};

class ArenaTrigger : public Behaviour {
public:
    // Bodies entering, as the peer's areas count them: other trigger volumes are not bodies.
    void OnTriggerEnter(Collider& other) override {
        if (!other.isTrigger()) ++counters.triggers;
    }
    static void Reflect(TypeBuilder<ArenaTrigger>&) {}
};

class ArenaWaits : public Behaviour {
public:
    int count = 1000;
    void Start() override {
        // The waits run from 0.1 s to 1.099 s in steps of 1 ms, so the routines do not all wake in
        // the same frame.
        for (int k = 0; k < count; ++k) StartCoroutine(Loop(0.1 + 0.001 * k));
    }
    static void Reflect(TypeBuilder<ArenaWaits>& t) { t.Field("count", &ArenaWaits::count); }

private:
    // Never finishes by itself: each pass begins a new wait only after the previous one has ended
    // and been counted.
    Routine Loop(double seconds) {
        while (true) {
            co_await WaitForSeconds(seconds);
            ++counters.waits;
        }
    }
};

// Six significant digits are enough for the level's short values, such as -45 or -0.5, to come
// back exactly; Run's comparison of triangles depends on that.
std::string F(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Vec(double x, double y, double z) {
    return "[" + F(x) + ", " + F(y) + ", " + F(z) + "]";
}

std::string Box(const std::string& name, double x, double y, double z, double sx, double sy, double sz,
                bool trigger = false) {
    std::string s = R"({"name": ")" + name + R"(", "transform": {"position": )" + Vec(x, y, z) +
                    R"(}, "components": [{"type": "BoxCollider", "size": )" + Vec(sx, sy, sz);
    // The collider's JSON object is still open here, so this adds a field to it, closes it and
    // opens a second component, which the common ending then closes.
    if (trigger) s += R"(, "isTrigger": true}, {"type": "ArenaTrigger")";
    return s + "}]}";
}

std::string Capsule() {
    return R"({"type": "CharacterController", "radius": 0.4, "height": 1.0, "stepOffset": 0.3})";
}

std::string ArenaScene(int agents) {
    std::string level = R"({"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [)";
    bool first = true;
    // The order of the boxes matters: Run compares the resulting triangles element by element with
    // those of LevelGeometry.
    for (const arena::LevelBox& b : arena::LevelBoxes()) {
        if (!first) level += ", ";
        first = false;
        level += Box(b.name, b.center.x, b.center.y, b.center.z, b.size.x, b.size.y, b.size.z);
    }
    level += "]}";
    std::string objects = level;
    objects += R"(, {"name": "Player", "transform": {"position": [30, 1, 0]}, "components": [)" + Capsule() +
               R"(, {"type": "ArenaPlayer"}]})";
    for (int i = 0; i < agents; ++i) {
        // Ten columns 8 m apart and rows 4 m apart: agent 23 is in column 3, row 2 and starts at
        // (-16, 1, 32).
        const int column = i % 10, row = i / 10;
        objects += R"(, {"name": "Agent)" + std::to_string(i) + R"(", "transform": {"position": )" +
                   Vec(-40 + 8 * column, 1, 40 - 4 * row) + R"(}, "components": [)" + Capsule() +
                   R"(, {"type": "ArenaAgent", "index": )" + std::to_string(i) + "}]}";
    }
    // Cubes of 4 m set edge to edge along z = 0, from x = -42 to 38, so the circling player
    // crosses the row twice a turn.
    for (int i = 0; i < 20; ++i)
        objects += ", " + Box("Trigger" + std::to_string(i), -40 + 4 * i, 1, 0, 4, 4, 4, true);
    objects += R"(, {"name": "Waits", "components": [{"type": "ArenaWaits"}]})";
    return R"({"objects": [)" + objects + "]}";
}

int Run(int agents, int frames) {
    auto world = std::make_unique<World>(1);
    InstallPhysics(*world);
    InstallNav(*world);
    world->registry().Register<ArenaPlayer>("ArenaPlayer");
    world->registry().Register<ArenaAgent>("ArenaAgent");
    world->registry().Register<ArenaTrigger>("ArenaTrigger");
    world->registry().Register<ArenaWaits>("ArenaWaits");
    World::Scope scope(*world);
    using Clock = std::chrono::steady_clock;
    // Read before the JSON is composed, so setup_us covers writing, parsing and loading the scene.
    auto t0 = Clock::now();
    if (!world->sceneManager().LoadSceneNow("Arena", AssetDatabase::ParseJson(ArenaScene(agents), "Arena"))) {
        std::fprintf(stderr, "bench_arena: the arena did not load\n");
        return 1;
    }
    auto setupUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    // The bake on its own (not the copy a surface gets of an earlier bake), as the peer reports
    // its navmesh apart.
    auto* surface = world->FindObjectOfType<NavMeshSurface>();
    if (!surface || !surface->hasNavMesh()) {
        std::fprintf(stderr, "bench_arena: the navmesh did not bake\n");
        return 1;
    }
    NavGeometry geometry;
    surface->CollectGeometry(geometry);
    // The bake benchmark and the navmesh tests bake arena::LevelGeometry() for this.
    const NavGeometry expected = arena::LevelGeometry();
    // An exact comparison, order included: without it this bake and the ones made from
    // LevelGeometry could drift apart and their times would no longer be comparable.
    if (geometry.vertices != expected.vertices || geometry.triangles != expected.triangles) {
        std::fprintf(stderr,
                     "bench_arena: the level's colliders give other triangles than arena::LevelGeometry()\n");
        return 1;
    }
    // Only the bake is timed, not the gathering of triangles. Its mesh is just checked for
    // success; it is not handed to the world.
    auto tb = Clock::now();
    NavBakeResult baked = BakeNavMesh(geometry, surface->settings());
    auto bakeUs = std::chrono::duration<double, std::micro>(Clock::now() - tb).count();
    if (!baked.mesh) {
        std::fprintf(stderr, "bench_arena: the navmesh did not bake: %s\n", baked.error.c_str());
        return 1;
    }
    std::printf("navmesh_us %.0f setup_us %.0f\n", bakeUs, setupUs);

    const double dt = 1.0 / 60;
    std::vector<float> frameUs;
    // Reserved up front so that the vector does not grow during the measured loop.
    frameUs.reserve(static_cast<size_t>(frames));
    auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        auto a = Clock::now();
        world->Step(dt);
        frameUs.push_back(std::chrono::duration<float, std::micro>(Clock::now() - a).count());
    }
    double wallUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    std::sort(frameUs.begin(), frameUs.end());
    // For 3600 frames this is index 3564, with 35 slower or equal frames after it. The index stays
    // below the size, and a single frame gives index 0.
    float p99 = frameUs.empty() ? 0 : frameUs[frameUs.size() * 99 / 100];
    std::printf(
        "frames %d agents %d wall_us %.0f us_per_frame %.0f shots %ld hits %ld triggers %ld waits %ld"
        " sighted %ld p99_us %.0f\n",
        frames, agents, wallUs, wallUs / frames, counters.shots, counters.hits, counters.triggers,
        counters.waits, counters.sighted, p99);
    return 0;
}

}  // namespace
}  // namespace ss

int main(int argc, char** argv) {
    int agents = argc > 1 ? std::atoi(argv[1]) : 50;
    int frames = argc > 2 ? std::atoi(argv[2]) : 3600;
    // atoi yields 0 for text that is not a number, so a bad frame count ends here, while a bad
    // agent count runs the arena without agents. Run divides by the frame count, so that has to be
    // positive.
    if (agents < 0 || frames <= 0) {
        std::fprintf(stderr, "usage: bench_arena [AGENTS] [FRAMES]\n");
        return 2;
    }
    return ss::Run(agents, frames);
}
