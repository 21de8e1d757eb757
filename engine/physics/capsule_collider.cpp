/*
 * Turns radius, height and direction into a scaled capsule, both as a world segment with a radius
 * for the queries and as a Bullet shape. Both go through Dimensions, so they agree on size.
 */
#include "engine/physics/capsule_collider.h"

#include <string>

#include "engine/physics/bullet.h"

namespace ss {

void CapsuleCollider::SetRadius(float value) {
    CheckSize(value, "radius");
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    CheckSize(value, "height");
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    if (value < 0 || value > 2)
        throw FieldError("direction must be 0, 1 or 2 (X, Y or Z), got " + std::to_string(value));
    direction_ = value;
    ShapeChanged();
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

namespace {
// World radius and half length of the axis segment for a capsule scaled by `scale`.
void Dimensions(float radius, float height, int axis, Vector3 scale, float& r, float& halfSegment) {
    Vector3 s = geom::Abs(scale);
    // The cross-section stays round by taking the larger of the two scales across the axis. Radius
    // 0.5 and height 2 along Y at scale (1, 3, 2) give r = 1 and halfSegment = 3 - 1 = 2.
    float across = std::max(geom::Component(s, (axis + 1) % 3), geom::Component(s, (axis + 2) % 3));
    r = radius * across;
    // Clamped at zero, where the capsule becomes a sphere of radius r.
    halfSegment = std::max(0.0f, height * geom::Component(s, axis) * 0.5f - r);
}
}  // namespace

geom::Capsule CapsuleCollider::WorldCapsule(const Pose& pose) const {
    float r, half;
    Dimensions(radius_, height_, direction_, pose.scale, r, half);
    Vector3 axis;
    geom::SetComponent(axis, direction_, 1.0f);
    Vector3 offset = pose.rotation * axis * half;
    // The ends are the centres of the round caps; the tips lie r further out.
    return {pose.position - offset, pose.position + offset, r};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale, bool) const {
    float r, half;
    Dimensions(radius_, height_, direction_, scale, r, half);
    // Bullet takes the distance between the cap centres, not the full height, hence 2 * half.
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, 2 * half);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
    return std::make_unique<btCapsuleShape>(r, 2 * half);
}

}  // namespace ss
