#pragma once
#include "engine/core/world.h"

namespace ss {

// Closes one panel when a control or an animation event calls DisableCanvs.
class CanvasDisabler : public Behaviour {
public:
    Ref<GameObject> canvas;

    void DisableCanvs();

    static void Reflect(TypeBuilder<CanvasDisabler>& t);
};

}  // namespace ss
