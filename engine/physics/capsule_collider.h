#pragma once
#include "engine/physics/capsule_shape.h"

namespace ss {

// A capsule around the collider's centre along local X, Y or Z (`direction` 0, 1, 2). `height`
// includes the rounded ends; a height below twice the radius makes a sphere.
class CapsuleCollider final : public CapsuleShapedCollider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // throws FieldError when negative
    float height() const { return height_; }
    void SetHeight(float value);  // throws FieldError when negative
    int direction() const { return direction_; }
    void SetDirection(int value);  // throws FieldError unless 0, 1 or 2

    static void Reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, bool convex) const override;
    geom::Capsule WorldCapsule(const Pose& pose) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ss
