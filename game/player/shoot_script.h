#pragma once
#include <vector>

#include "engine/core/world.h"

namespace ss {

class Rigidbody;

// Launches a tracer each time the primary pointer goes down in play, along its own object's right
// axis (content places it so that this axis is the weapon's aim).
class ShootScript : public Behaviour {
public:
    Ref<Rigidbody> tracer;  // the template
    Ref<Transform> tracerSpawnPoint;
    float tracerSpeed = 0;

    void Update() override;

    static void Reflect(TypeBuilder<ShootScript>& t);

private:
    // Whether a press of the primary pointer began this frame: the first pointer down when no
    // other was (whatever id the platform gave it), or the desktop's fire button in a level.
    bool PrimaryWentDown();
    // The UI pointers held down at the end of the last frame.
    std::vector<int> held_;
    std::vector<int> pointers_;  // this frame's, kept for its memory
};

}  // namespace ss
