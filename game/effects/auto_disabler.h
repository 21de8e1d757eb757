#pragma once
#include "engine/core/world.h"

namespace ss {

// Switches its own object off `time` seconds after each activation, so a reused effect object
// (a pooled muzzle flash) always gets its full time again.
class AutoDisabler : public Behaviour {
public:
    float time = 2;

    // The timed routine started on each activation.
    Routine Disbaler();
    void StartDisbaler() { StartCoroutine(Disbaler()); }

    void OnEnable() override;
    static void Reflect(TypeBuilder<AutoDisabler>& t);
};

}  // namespace ss
