#pragma once
#include "engine/core/world.h"

namespace ss {

// `disableTime` seconds after each activation either switches its object off (`isDiable`) or
// destroys it through the FPS framework, which hands pooled copies back to their pool.
class ObjectDisabler : public Behaviour {
public:
    float disableTime = 2;
    bool isDiable = false;

    // The disabling step, reached by a delayed call.
    void ObjectDisablerMethod();

    void OnEnable() override;
    static void Reflect(TypeBuilder<ObjectDisabler>& t);
};

}  // namespace ss
