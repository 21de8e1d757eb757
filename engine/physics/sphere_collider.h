#pragma once
#include "engine/physics/collider.h"

namespace ss {

// A sphere around the collider's centre; its radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);  // throws FieldError when negative

    static void Reflect(TypeBuilder<SphereCollider>& t);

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
    float WorldRadius(Vector3 scale) const;
    float radius_ = 0.5f;
    float worldRadius_ = 0.5f;
};

}  // namespace ss
