#pragma once
#include "engine/core/world.h"
#include "game/effects/touch_drag.h"

namespace ss {

// Turns a display model slowly about its own vertical axis; a touch drag on it turns it further.
class SpinLogic : public Behaviour {
public:
    float f_difX = 0.5f;  // spin speed factor, eased back to kRestFactor
    int i_direction = 1;  // 1 or -1
    float rotSpeed = 30;  // drag turn, degrees per pixel of horizontal pointer movement

    static constexpr float kRestFactor = 0.5f;
    static constexpr float kEaseStep = 0.05f;
    static constexpr float kDegreesPerFrame = 1.1f;  // times f_difX

    void Update() override;
    static void Reflect(TypeBuilder<SpinLogic>& t);

private:
    effects::TouchDrag drag_;
};

}  // namespace ss
