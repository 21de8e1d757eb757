#pragma once
// A world with every module the objective components meet, a stand-in for the gameplay sound
// manager, and helpers to run the game until something happens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine_module.h"
#include "engine/scene/assets.h"
#include "framework/framework_module.h"
#include "game/level/level_module.h"
#include "game/objectives/objectives_module.h"
#include "game/player/player_module.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test::objectives {

// The gameplay sound manager as far as the objectives use it: it notes what it was asked.
class FakeGameplaySounds : public Behaviour {
public:
    std::vector<std::string> calls;
    void PlayPlantingSound() { calls.push_back("PlayPlantingSound"); }
    void StopPlantingSound() { calls.push_back("StopPlantingSound"); }
    void PlayExplosionEffect() { calls.push_back("PlayExplosionEffect"); }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    static void Reflect(TypeBuilder<FakeGameplaySounds>& t) {
        t.Method("PlayPlantingSound", &FakeGameplaySounds::PlayPlantingSound)
            .Method("StopPlantingSound", &FakeGameplaySounds::StopPlantingSound)
            .Method("PlayExplosionEffect", &FakeGameplaySounds::PlayExplosionEffect);
    }
};

// Notes each activation of its object, with the game time.
class ActivationLog : public Behaviour {
public:
    std::vector<double> times;
    void OnEnable() override { times.push_back(time().time); }
};

class ObjectivesFixture : public WorldFixture {
protected:
    ObjectivesFixture() { Install(world()); }

    // A fresh world stepping at `frameTime`, for cases that need their own; with the player
    // module's real sound manager and weapon-switch rule instead of the stand-in when asked.
    void Restart(double frameTime = 1.0 / 60.0, bool playerModule = false) {
        logs_.reset();
        world_ = std::make_unique<World>(1);
        logs_ = std::make_unique<LogCapture>(world_->log());
        dt = frameTime;
        Install(world(), playerModule);
    }

    // The modules of a level scene; the stand-in takes the player module's place unless asked.
    void Install(World& w, bool playerModule = false) {
        InstallEngine(w);
        InstallFramework(w);
        InstallProfileAndServices(w);
        InstallLevel(w);
        if (playerModule)
            InstallPlayer(w);
        else
            w.registry().Register<FakeGameplaySounds>("GamePlaySoundHandler");
        InstallObjectives(w);
        w.registry().Register<ActivationLog>("ActivationLog");
        w.assets().SetContentRoot(dir.path());
    }

    double Now() { return world().time().time; }

    // Runs frames until `done` holds (checked after each frame) or `limit` seconds have passed;
    // the game time it first held, or -1.
    double RunUntil(const std::function<bool()>& done, double limit) {
        const double end = Now() + limit;
        while (Now() < end) {
            Frames(1);
            if (done()) return Now();
        }
        return -1;
    }

    // An animator controller whose triggers each lead, from any state, to a state of their name.
    std::string TriggerController(const std::vector<std::string>& triggers) {
        std::string params, states = R"({"name": "Idle", "clip": {"length": 1, "loop": true}})", transitions;
        for (const std::string& t : triggers) {
            params +=
                std::string(params.empty() ? "" : ", ") + R"({"name": ")" + t + R"(", "type": "trigger"})";
            states += R"(, {"name": ")" + t + R"(", "clip": {"length": 1, "loop": true}})";
            transitions += std::string(transitions.empty() ? "" : ", ") + R"({"from": "Any", "to": ")" + t +
                           R"(", "conditions": [{"parameter": ")" + t + R"(", "mode": "if"}]})";
        }
        const std::string file = "controllers/c" + std::to_string(controllers_++) + ".json";
        dir.Write(file, R"({"parameters": [)" + params +
                            R"(], "layers": [{"defaultState": "Idle", "states": [)" + states +
                            R"(], "transitions": [)" + transitions + "]}]}");
        return file;
    }

    static bool InState(Animator& a, const std::string& state) {
        return a.GetCurrentAnimatorStateInfo(0).IsName(state);
    }

    TempDir dir;

private:
    int controllers_ = 0;
};

}  // namespace ss::test::objectives
