#pragma once
// A world with the platform modules and the FPS framework installed, and a player scene builder.
#include <string>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_module.h"
#include "support/world_fixture.h"

namespace ss::test::fps {

// Answers the damage messages of shots and the "Die" of damage handlers, into a shared journal.
class DamageProbe : public Behaviour {
public:
    static inline std::vector<std::string>* journal = nullptr;
    static inline World* clock = nullptr;
    float total = 0;
    int dies = 0;
    double diedAt = -1;
    void Note(const std::string& e) {
        if (journal) journal->push_back(e);
    }
    void Damage(float amount) {
        total += amount;
        Note(gameObject().name + " Damage " + std::to_string(static_cast<int>(amount)));
    }
    void Hit(float amount) {
        total += amount;
        Note(gameObject().name + " Hit " + std::to_string(static_cast<int>(amount)));
    }
    void Die() {
        ++dies;
        diedAt = world().time().time;
        Note(gameObject().name + " Die");
    }
    static void Reflect(TypeBuilder<DamageProbe>& t) {
        t.Method("Damage", &DamageProbe::Damage)
            .Method("Hit", &DamageProbe::Hit)
            .Method("Die", &DamageProbe::Die);
    }
};

class FpsTest : public WorldFixture {
protected:
    FpsTest() {
        InstallPhysics(world());
        InstallAudio(world(), false);
        InstallRender(world());
        InstallUi(world());
        InstallFps(world());
        world().registry().Register<DamageProbe>("DamageProbe");
        DamageProbe::journal = &journal;
    }
    ~FpsTest() override { DamageProbe::journal = nullptr; }

    FpsHooks& hooks() { return world().Service<FpsHooks>(); }
    FpsInputState& held() { return world().Service<FpsInputState>(); }

    // The player at the origin standing on a floor, looking along +Z from eye height 1.7, holding
    // the first of `weapons` (JSON objects of weapon children). `extra` is appended to the roots.
    static std::string PlayerScene(const std::string& weapons, const std::string& extra = "",
                                   const std::string& playerComponents = "") {
        return R"({"objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
            {"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 1, 0]},
             "components": [
                {"type": "CharacterController", "radius": 0.4, "height": 2},
                {"type": "PlayerEventHandler"}, {"type": "FpsInput"}, {"type": "WeaponHandler"},
                {"type": "PlayerDamageHandler"}, {"type": "FpsController"}, {"type": "TouchLook"})" +
               playerComponents + R"(],
             "children": [{"name": "Camera", "transform": {"position": [0, 0.7, 0]},
                           "components": [{"type": "FpsCamera"}, {"type": "Camera"}, {"type": "Crosshair"}],
                           "children": [)" +
               weapons + R"(]}]})" + (extra.empty() ? "" : ",") + extra + "]}";
    }

    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

}  // namespace ss::test::fps
