#pragma once
#include "engine/core/world.h"

namespace ss {

// Turns the player's view by the look movement of the frame (touch drags, mouse, the bot).
// The rotation sensitivity is degrees per screen unit, horizontal then vertical.
class TouchLook : public Behaviour {
public:
    Vector2 rotationSensitivity{0.25f, 0.15f};

    // The profile's "sensivity" step: 0 low, 1 medium, 2 high; other values keep the current factors.
    void ApplySensitivityStep(int step);

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<TouchLook>& t);
};

}  // namespace ss
