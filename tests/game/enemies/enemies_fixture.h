#pragma once
// A world with the engine, the frameworks and the level, player and enemy modules installed, and
// builders for the scenes the tests share.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/engine_module.h"
#include "framework/framework_module.h"
#include "game/effects/effects_module.h"
#include "game/enemies/enemies_module.h"
#include "game/level/level_module.h"
#include "game/player/player_module.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test::enemies {

// Hears the agent's death message and answers "Damage" (the player, as the enemies' guns hit it).
class Probe : public Behaviour {
public:
    std::vector<float> damage;
    double enabledAt = -1;
    double disabledAt = -1;
    void OnAgentDeath() { log().Info("test: death message"); }
    void Damage(float amount) { damage.push_back(amount); }
    void OnEnable() override { enabledAt = time().time; }
    void OnDisable() override { disabledAt = time().time; }
    static void Reflect(TypeBuilder<Probe>& t) {
        t.Method("OnAgentDeath", &Probe::OnAgentDeath).Method("Damage", &Probe::Damage);
    }
};

inline void InstallEnemiesTestModules(World& w) {
    InstallEngine(w);
    InstallFramework(w);
    InstallProfileAndServices(w);
    InstallLevel(w);
    InstallPlayer(w);
    InstallEnemies(w);
    w.registry().Register<Probe>("Probe");
}

inline std::string Scene(const std::vector<std::string>& objects) {
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? ",\n" : "") + objects[i];
    return s + "]}";
}
// A 60 x 60 floor with a navmesh, and more level objects (walls) with a leading comma.
inline std::string Floor(const std::string& extra = "") {
    return R"({"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})" +
           extra + "]}";
}
inline std::string Vec(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

class EnemiesFixture : public WorldFixture {
protected:
    EnemiesFixture() {
        InstallEnemiesTestModules(world());
        world().assets().SetContentRoot(content.path());
    }

    // A fresh world, for tables of cases that each need their own scene.
    void Restart(uint64_t seed = 1) {
        logs_.reset();
        world_ = std::make_unique<World>(seed);
        logs_ = std::make_unique<LogCapture>(world_->log());
        InstallEnemiesTestModules(world());
        world().assets().SetContentRoot(content.path());
    }

    // A fresh world on the game's own content/, for the enemies as the levels place them.
    void UseGameContent(uint64_t seed = 1) {
        Restart(seed);
        InstallEffects(world());  // the prefabs' muzzle flashes switch themselves off
        world().assets().SetContentRoot(SS_CONTENT_DIR);
    }
    // A standing player `distance` m along +z that takes the enemies' hits, for scenes of Floor().
    static std::string StandingPlayer(float distance) {
        return R"({"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 0, )" +
               std::to_string(distance) + R"(]}, "components": [
                {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2}, {"type": "Probe"}]})";
    }

    static AssetRef<AudioClip> Clip(float seconds = 0.5f) {
        return AssetRef<AudioClip>(
            AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 100), 1, 8000));
    }
    SilentAudioBackend& audio() {
        return static_cast<SilentAudioBackend&>(world().GetService<AudioSystem>()->backend());
    }

    // Writes a controller file and returns its content path.
    std::string Controller(const std::string& name, const std::string& json) {
        std::string path = "controllers/" + name + ".json";
        content.Write(path, json);
        return path;
    }

    // Log lines are matched whole: the enemies write short ones ("W", "I", "Idle").
    bool HasLine(std::string_view text) const { return LineOf(text) >= 0; }
    int LinesOf(std::string_view text) const {
        int n = 0;
        for (const LogLine& l : logs_->lines()) n += l.text == text;
        return n;
    }
    // Where a line first appears in the log, or -1.
    int LineOf(std::string_view text) const {
        const auto& lines = logs_->lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }

    TempDir content;
};

}  // namespace ss::test::enemies
