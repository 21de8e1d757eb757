#pragma once
#include "engine/physics/collider.h"

namespace ss {

// A box of `size` (in the object's local units) around the collider's centre.
class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 value);  // throws FieldError on a negative side

    static void Reflect(TypeBuilder<BoxCollider>& t);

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
    Vector3 HalfExtents(Vector3 scale) const;
    Vector3 size_{1, 1, 1};
    Vector3 half_{0.5f, 0.5f, 0.5f};  // world-space, at the synced pose
};

}  // namespace ss
