/*
 * Moves the player's capsule once per frame from the action flags in PlayerEventHandler and the
 * stick in FpsInputState. Awake measures the standing height and the eye's distance below the
 * capsule top. Update then picks a speed, resizes the capsule, carries the eye along and ends with
 * a single Move for planar and vertical velocity together. A dead player's stick and actions read
 * as released, so gravity and standing up still run.
 */
#include "framework/fps/fps_controller.h"

#include <algorithm>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_event_handler.h"

namespace ss {

void FpsController::Reflect(TypeBuilder<FpsController>& t) {
    t.Field("walkSpeed", &FpsController::walkSpeed)
        .Field("runSpeed", &FpsController::runSpeed)
        .Field("crouchSpeed", &FpsController::crouchSpeed)
        .Field("jumpSpeed", &FpsController::jumpSpeed)
        .Field("gravity", &FpsController::gravity)
        .Field("crouchHeight", &FpsController::crouchHeight)
        .Field("crouchRate", &FpsController::crouchRate);
}

CharacterController* FpsController::mover() const {
    return GetComponent<CharacterController>();
}

bool FpsController::grounded() const {
    CharacterController* m = mover();
    return m && m->isGrounded();
}

void FpsController::Awake() {
    CharacterController* m = mover();
    if (!m) {
        log().ContentError(path() + " FpsController", "needs a CharacterController on the same object");
        return;
    }
    standHeight_ = m->height();
    if (crouchHeight <= 2 * m->radius() || crouchHeight > standHeight_) {
        log().ContentError(path() + " FpsController",
                           "crouchHeight must lie above the capsule's diameter and at most its height");
        // For a capsule of height 2 and radius 0.3 the replacement is 1.2, inside the allowed 0.61
        // to 2.
        crouchHeight = std::clamp(standHeight_ * 0.6f, 2 * m->radius() + 0.01f, standHeight_);
    }
    // With the centre at 1, a height of 2 and the eye at 1.6, the drop is 0.4. Update subtracts it
    // from the current capsule top.
    if (auto* cam = GetComponentInChildren<FpsCamera>(true))
        eyeDrop_ = m->center().y + standHeight_ / 2 - cam->transform().localPosition().y;
}

// Standing up needs room above: nothing but the player's own colliders where the capsule top would be.
bool FpsController::RoomFor(Vector3 localCenter, float height) const {
    CharacterController* m = mover();
    // The sphere sits where the capsule's upper cap would be: for height 2 and radius 0.3, 0.7
    // above the centre. Its slightly smaller radius leaves a margin for surfaces the capsule
    // merely touches.
    Vector3 top = transform().TransformPoint(localCenter) + Vector3::up() * (height / 2 - m->radius());
    for (Collider* c :
         Physics::Of(world()).OverlapSphere(top, m->radius() * 0.95f, Physics::AllLayers, false))
        if (c->GetComponentInParent<FpsController>() != this) return false;
    return true;
}

void FpsController::Update() {
    CharacterController* m = mover();
    if (!m) return;
    float dt = static_cast<float>(time().deltaTime);
    // A frame without game time changes nothing, so a jump pressed during it is still new on the
    // next running frame.
    if (dt <= 0) return;
    auto* health = GetComponent<DamageHandler>();
    bool alive = !health || !health->isDead();
    auto* ev = GetComponent<PlayerEventHandler>();
    bool wantCrouch = alive && ev && ev->crouchActive;
    bool wantRun = alive && ev && ev->runActive;
    bool wantJump = alive && ev && ev->jumpActive;

    Vector2 stick = alive ? world().Service<FpsInputState>().move : Vector2{};
    // A diagonal of (1, 1) has length 1.41 and is cut back to 1, so diagonals are no faster; a
    // stick pushed halfway keeps its shorter length and moves slower.
    if (float len = stick.magnitude(); len > 1) stick = stick / len;
    Vector3 forward = transform().forward();
    forward.y = 0;
    forward = forward.normalized();
    Vector3 right = Vector3::Cross(Vector3::up(), forward);
    float speed = crouched_ ? crouchSpeed : wantRun ? runSpeed : walkSpeed;
    Vector3 planar = (right * stick.x + forward * stick.y) * speed;

    // Crouching lowers the capsule top; the feet stay where they are.
    float target = wantCrouch ? crouchHeight : standHeight_;
    float height = m->height();
    if (height != target) {
        // The centre moves by half the height change, which keeps the capsule's bottom fixed:
        // going from 2 to 1.9 lowers the centre by 0.05 and the top by 0.1. Shrinking needs no
        // check. Growing needs room, and without it the height stays as it is and is tried again
        // next frame.
        float next = Mathf::MoveTowards(height, target, crouchRate * dt);
        Vector3 center = m->center() + Vector3::up() * ((next - height) / 2);
        if (next < height || RoomFor(center, next)) {
            m->SetCenter(center);
            m->SetHeight(next);
            height = next;
        }
    }
    // Stays true until the capsule is back at full height, so crouch speed and the jump block also
    // last through the rise. The speed above used the value from the frame before.
    crouched_ = height < standHeight_ - 1e-3f;
    if (auto* cam = GetComponentInChildren<FpsCamera>())
        cam->SetEyeHeight(m->center().y + height / 2 - eyeDrop_);

    // Only the change from released to held counts, so holding the button gives one jump, and a
    // press made in the air does not fire on landing.
    bool jumpStarted = wantJump && !jumpHeld_;
    jumpHeld_ = wantJump;
    if (m->isGrounded()) {
        velocity_.y = -1;  // keeps it pressed to slopes and steps down
        if (jumpStarted && !crouched_) velocity_.y = jumpSpeed;
    } else {
        velocity_.y -= gravity * dt;
    }
    velocity_.x = planar.x;
    velocity_.z = planar.z;
    int flags = m->Move(velocity_ * dt);
    // Without this, a player who hits a ceiling would hang there until gravity had used up the
    // remaining upward speed.
    if ((flags & CollisionFlags::Above) && velocity_.y > 0) velocity_.y = 0;
}

}  // namespace ss
