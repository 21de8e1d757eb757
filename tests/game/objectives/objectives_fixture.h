#pragma once
// A world with every module the objective components meet, and helpers to run the game until
// something happens.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/wav_builder.h"
#include "engine/engine_module.h"
#include "engine/scene/assets.h"
#include "framework/framework_module.h"
#include "game/level/level_module.h"
#include "game/objectives/objectives_module.h"
#include "game/player/player_module.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test::objectives {

// Notes each activation of its object, with the game time.
class ActivationLog : public Behaviour {
public:
    std::vector<double> times;
    void OnEnable() override { times.push_back(time().time); }
};

class ObjectivesFixture : public WorldFixture {
protected:
    ObjectivesFixture() { Install(world()); }

    // A fresh world stepping at `frameTime`, for cases that need their own.
    void Restart(double frameTime = 1.0 / 60.0) {
        logs_.reset();
        world_ = std::make_unique<World>(1);
        logs_ = std::make_unique<LogCapture>(world_->log());
        dt = frameTime;
        Install(world());
    }

    // The modules of a level scene, and the sounds its sound manager plays.
    void Install(World& w) {
        InstallEngine(w);
        InstallFramework(w);
        InstallProfileAndServices(w);
        InstallLevel(w);
        InstallPlayer(w);
        InstallObjectives(w);
        w.registry().Register<ActivationLog>("ActivationLog");
        w.assets().SetContentRoot(dir.path());
        WavSpec blip;
        blip.samples.assign(800, 100);
        for (const char* clip : {"audio/plant.wav", "audio/boom.wav"}) dir.Write(clip, MakeWav(blip));
        dir.Write("textures/sound.png", ReadTestData("ui/checker.png"));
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
        std::string file = "controllers/c" + std::to_string(controllers_++) + ".json";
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
