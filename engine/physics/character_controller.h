#pragma once
#include "engine/physics/capsule_shape.h"

class btConvexShape;

namespace ss {

// Bits of what a CharacterController::Move ran into.
struct CollisionFlags {
    static constexpr int None = 0;
    static constexpr int Sides = 1;
    static constexpr int Above = 2;
    static constexpr int Below = 4;
};

// An upright capsule moved by game code rather than by the simulation (the player). Move slides
// along what it meets, climbs steps up to stepOffset and slopes up to slopeLimit, and reports
// whether it stands on something. It is a collider like the others: casts hit it, triggers see it
// and bodies bounce off it. Gravity is the caller's job with Move; SimpleMove applies it.
class CharacterController final : public CapsuleShapedCollider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // throws FieldError when negative
    float height() const { return height_; }
    void SetHeight(float value);  // throws FieldError when negative
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float value);                  // throws FieldError when negative
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void SetSlopeLimit(float value);                  // throws FieldError outside 0..180
    // The gap kept between the capsule and what it touches.
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float value);  // throws FieldError when negative

    // Moves by `motion` (world units, this frame) and returns CollisionFlags bits.
    int Move(Vector3 motion);
    // Moves at `speed` (units per second) over the frame's deltaTime, ignoring speed.y, falling
    // under gravity. Returns whether it is grounded.
    bool SimpleMove(Vector3 speed);

    bool isGrounded() const { return grounded_; }
    // The movement of the last Move per second of that frame.
    Vector3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

    bool IsStatic() const override { return false; }

    static void Reflect(TypeBuilder<CharacterController>& t);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, bool convex) const override;
    geom::Capsule WorldCapsule(const Pose& pose) const override;
    bool Upright() const override { return true; }

private:
    // The share of `delta` the capsule centred at `from` can travel; `normal` faces the capsule.
    float Sweep(const btConvexShape& shape, Vector3 from, Vector3 delta, Vector3& normal,
                Vector3* point = nullptr) const;
    // The slope of the ground where the capsule touched it.
    Vector3 SurfaceBelow(Vector3 contact, Vector3 center, Vector3 fallback) const;
    // Moves along `delta`, stopping skinWidth short of what it meets. Returns whether it met something.
    bool Advance(const btConvexShape& shape, Vector3& center, Vector3 delta, Vector3& normal) const;
    // Pushes the capsule out of anything it overlaps.
    void Recover(Vector3& center);
    Vector3 Slide(const btConvexShape& shape, Vector3 center, Vector3 delta, int& flags) const;
    bool OnlyColliderOfItsObject();

    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.01f;

    bool grounded_ = false;
    Vector3 velocity_;
    int flags_ = CollisionFlags::None;
    float fallSpeed_ = 0;  // SimpleMove's
};

}  // namespace ss
