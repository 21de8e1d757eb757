#pragma once
#include "engine/core/world.h"

namespace ss {

// Hides its own object when its animation calls it.
class HeadShotDisabler : public Behaviour {
public:
    // Bound to an animation event in the scene.
    void HeadShotDisabler_();

    static void Reflect(TypeBuilder<HeadShotDisabler>& t);
};

}  // namespace ss
