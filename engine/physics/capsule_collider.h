#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"

namespace ss {

// A capsule around the collider's centre along local X, Y or Z (`direction` 0, 1, 2). `height`
// includes the rounded ends; a height below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // throws FieldError when negative
    float height() const { return height_; }
    void SetHeight(float value);  // throws FieldError when negative
    int direction() const { return direction_; }
    void SetDirection(int value);  // throws FieldError unless 0, 1 or 2

    static void Reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    void Refresh() override;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, bool convex) const override;
    void WorldAabb(Vector3& min, Vector3& max) const override;
    bool CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const override;
    bool CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                    ShapeHit& hit) const override;
    Vector3 Closest(Vector3 p) const override;
    void Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const override;

private:
    geom::Capsule WorldCapsule(const Pose& pose) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    geom::Capsule world_;
};

}  // namespace ss
