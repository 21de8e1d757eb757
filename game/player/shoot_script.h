#pragma once
#include "engine/core/world.h"

namespace ss {

class Rigidbody;

// Launches a tracer each time the screen is pressed.
class ShootScript : public Behaviour {
public:
    Ref<Rigidbody> tracer;  // the template
    Ref<Transform> tracerSpawnPoint;
    float tracerSpeed = 0;

    void Update() override;

    static void Reflect(TypeBuilder<ShootScript>& t);

private:
    bool PrimaryWentDown();
    // What the primary pointers looked like last frame: down, and whether that press had ended.
    struct Seen {
        bool present = false;
        bool released = false;
    };
    Seen seen_[2];
};

}  // namespace ss
