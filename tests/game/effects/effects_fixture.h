#pragma once
// A world with the engine, the FPS framework (its destroy operation and pool) and the effect
// components, stepped at 1/60 s.
#include <string>

#include "engine/core/world.h"
#include "engine/engine_module.h"
#include "framework/fps/fps_module.h"
#include "game/effects/effects_module.h"
#include "support/world_fixture.h"

namespace ss::test {

// Notes when its object is switched off, and whether `watch` was then already on its way out.
class DisableProbe : public Behaviour {
public:
    Ref<GameObject> watch;
    int disables = 0;
    bool watchPendingAtDisable = false;
    void OnDisable() override {
        ++disables;
        if (GameObject* w = watch.Get()) watchPendingAtDisable = w->destroyPending();
    }
    static void Reflect(TypeBuilder<DisableProbe>& t) { t.Field("watch", &DisableProbe::watch); }
};

class EffectsFixture : public WorldFixture {
protected:
    EffectsFixture() {
        InstallEngine(world());
        InstallFps(world());
        InstallEffects(world());
        world().registry().Register<DisableProbe>("DisableProbe");
    }

    double now() { return world().time().time; }
    // Runs frames until the game clock has reached `t` (the frame that reaches it included).
    void RunTo(double t) {
        while (now() < t - 1e-9) Frames(1);
    }
    bool Gone(std::string_view path) { return world().Find(path) == nullptr; }
};

}  // namespace ss::test
