#pragma once
#include "engine/core/world.h"

namespace ss {

class CharacterController;

// The player's body: walks, runs and crouches on the engine's capsule mover in the direction the
// body faces, jumps, and falls under gravity. Movement comes from the drivers' stick or keys; a dead
// player only falls.
class FpsController : public Behaviour {
public:
    float walkSpeed = 4;
    float runSpeed = 7;
    float crouchSpeed = 2;
    float jumpSpeed = 5;
    float gravity = 20;
    float crouchHeight = 1;  // capsule height while crouched
    float crouchRate = 6;    // metres of height changed per second

    bool grounded() const;
    bool crouched() const { return crouched_; }
    Vector3 velocity() const { return velocity_; }
    CharacterController* mover() const;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<FpsController>& t);

private:
    bool RoomFor(Vector3 localCenter, float height) const;
    Vector3 velocity_;
    float standHeight_ = 2;
    float eyeDrop_ = 0;  // how far the eye is below the capsule top when standing
    bool crouched_ = false;
    bool jumpHeld_ = false;
};

}  // namespace ss
