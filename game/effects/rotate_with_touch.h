#pragma once
#include "engine/core/world.h"
#include "game/effects/touch_drag.h"

namespace ss {

// Turns a model about the world's vertical axis while a touch drags it; it never spins by itself.
class rotateWithTouch : public Behaviour {
public:
    float rotSpeed = 60;  // degrees per pixel of horizontal pointer movement

    void Update() override;
    static void Reflect(TypeBuilder<rotateWithTouch>& t);

private:
    effects::TouchDrag drag_;
};

}  // namespace ss
