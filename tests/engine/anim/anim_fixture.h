#pragma once
#include <string>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "support/world_fixture.h"

namespace ss::test {

// Receives clip events and notes the game time of each call.
class Recorder : public Behaviour {
public:
    struct Call {
        std::string what;
        double time;
    };
    std::vector<Call> calls;
    void Ping() { calls.push_back({"Ping", time().time}); }
    void Hit(int n) { calls.push_back({"Hit " + std::to_string(n), time().time}); }
    void Say(const std::string& s) { calls.push_back({"Say " + s, time().time}); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    static void Reflect(TypeBuilder<Recorder>& t) {
        t.Method("Ping", &Recorder::Ping).Method("Hit", &Recorder::Hit).Method("Say", &Recorder::Say);
    }
};

// Frames of 1/32 s, so clip times and frame times meet exactly.
class AnimFixture : public WorldFixture {
protected:
    AnimFixture() {
        dt = 1.0 / 32;
        InstallAnim(world());
        world().registry().Register<Recorder>("Recorder");
        world().assets().SetContentRoot(dir.path());
    }
    // One object carrying an animator with the given controller file, and a recorder.
    void LoadAnimator(const std::string& controllerJson, const std::string& extraChildren = "") {
        dir.Write("controllers/test.json", controllerJson);
        LoadScene(R"({"objects": [{"name": "Actor", "components": [
            {"type": "Animator", "controller": "controllers/test.json"}, {"type": "Recorder"}],
            "children": [)" +
                  extraChildren + "]}]}");
    }
    Animator& animator() { return Comp<Animator>("/Actor"); }
    Recorder& recorder() { return Comp<Recorder>("/Actor"); }
    AnimatorStateInfo State() { return animator().GetCurrentAnimatorStateInfo(0); }

    TempDir dir;
};

}  // namespace ss::test
