#pragma once
// A world with the platform modules and the agents installed, a walkable floor and a player, and
// agents put together as the game's enemy templates are.
#include <string>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hit_box.h"
#include "framework/ai/ai_hooks.h"
#include "framework/ai/ai_module.h"
#include "framework/fx/fx_module.h"
#include "support/world_fixture.h"

namespace ss::test {

// Stands in for the player's damage handler: every "Damage" it is sent, and when.
class DamageProbe : public Behaviour {
public:
    std::vector<float> hits;
    std::vector<double> times;
    void Damage(float amount) {
        hits.push_back(amount);
        times.push_back(time().time);
    }
    static void Reflect(TypeBuilder<DamageProbe>& t) { t.Method("Damage", &DamageProbe::Damage); }
};

// Hears the agent's death message.
class DeathProbe : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    int heard = 0;
    void OnAgentDeath() {
        ++heard;
        if (journal) journal->push_back("deathMessage");
    }
    static void Reflect(TypeBuilder<DeathProbe>& t) { t.Method("OnAgentDeath", &DeathProbe::OnAgentDeath); }
};

class AiFixture : public WorldFixture {
protected:
    AiFixture() { InstallAll(world()); }

    static void InstallAll(World& w) {
        InstallPhysics(w);
        InstallNav(w);
        InstallAnim(w);
        InstallAudio(w, false);
        InstallRender(w);
        InstallAi(w);
        InstallFx(w);
        w.registry().Register<DamageProbe>("DamageProbe");
        w.registry().Register<DeathProbe>("DeathProbe");
    }
    // A fresh world, for tables of cases that each need their own scene.
    void Restart() {
        logs_.reset();
        world_ = std::make_unique<World>(1);
        logs_ = std::make_unique<LogCapture>(world_->log());
        InstallAll(world());
    }

    AiHooks& hooks() { return world().Service<AiHooks>(); }

    // A 40 x 40 floor with a navmesh, optional extra level objects (walls) below it.
    static std::string Level(const std::string& extra = "") {
        return R"({"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})" +
               extra + "]}";
    }
    static std::string Player(float x, float z) {
        return R"({"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [)" + Num(x) +
               ", 0, " + Num(z) + R"(]}, "components": [
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
            {"type": "DamageProbe"}]})";
    }
    // An enemy as the templates build one: agent, receiver, behaviour and gun on the root, a body
    // hit box and a head hit box (layer 25). `behaviour` and `gun` add fields to those components,
    // `extra` more components.
    static std::string Agent(const std::string& name, float x, float z, const std::string& behaviour = "",
                             const std::string& gun = "", float health = 10, const std::string& extra = "") {
        return R"({"name": ")" + name + R"(", "transform": {"position": [)" + Num(x) + ", 0, " + Num(z) +
               R"(]}, "components": [
            {"type": "NavMeshAgent", "speed": 4},
            {"type": "AiHealth", "health": )" +
               Num(health) + R"(},
            {"type": "AiBehaviour")" +
               (behaviour.empty() ? "" : ", " + behaviour) + R"(},
            {"type": "AiGun")" +
               (gun.empty() ? "" : ", " + gun) + R"(},
            {"type": "DeathProbe"},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2})" +
               extra + R"(],
          "children": [
            {"name": "Body", "tag": "HitBox", "layer": 25, "transform": {"position": [0, 1, 0]},
             "components": [{"type": "BoxCollider", "size": [0.6, 1, 0.4]}, {"type": "AiHitBox"}]},
            {"name": "Head", "tag": "Head", "layer": 25, "transform": {"position": [0, 1.7, 0]},
             "components": [{"type": "SphereCollider", "radius": 0.15}, {"type": "AiHitBox", "multiplier": 2}]}]})";
    }
    static std::string Scene(const std::vector<std::string>& objects) {
        std::string s = R"({"objects": [)";
        for (size_t i = 0; i < objects.size(); ++i) s += (i ? "," : "") + objects[i];
        return s + "]}";
    }
    static std::string Num(float v) {
        std::string s = std::to_string(v);
        return s;
    }

    AiHealth& HealthOf(std::string_view path) { return Comp<AiHealth>(path); }
    AiBehaviour& BehaviourOf(std::string_view path) { return Comp<AiBehaviour>(path); }
    float Distance(std::string_view a, std::string_view b) {
        Vector3 d = Obj(a).transform().position() - Obj(b).transform().position();
        d.y = 0;
        return d.magnitude();
    }
};

}  // namespace ss::test
