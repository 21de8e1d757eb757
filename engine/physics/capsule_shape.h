#pragma once
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"

namespace ss {

// What the capsule-shaped colliders (CapsuleCollider, CharacterController) share: bounds, casts,
// the closest point and the triangles all come from the capsule in the world, which is kept with
// the synced pose. Each says how its own fields make that capsule.
class CapsuleShapedCollider : public Collider {
protected:
    // The capsule for `pose`, in the world.
    virtual geom::Capsule WorldCapsule(const Pose& pose) const = 0;
    // The capsule for the synced pose.
    const geom::Capsule& worldCapsule() const { return world_; }

    void Refresh() override { world_ = WorldCapsule(pose()); }
    void WorldAabb(Vector3& min, Vector3& max) const override { world_.Aabb(min, max); }
    bool CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const override {
        return world_.Cast(origin, dir, 0, maxDistance, hit.distance, hit.point, hit.normal);
    }
    bool CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                    ShapeHit& hit) const override {
        return world_.Cast(origin, dir, radius, maxDistance, hit.distance, hit.point, hit.normal);
    }
    Vector3 Closest(Vector3 p) const override { return world_.Closest(p); }
    void Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const override {
        geom::Capsule c = WorldCapsule(pose);
        geom::AppendCapsuleTriangles(c.a, c.b, c.r, verts, tris);
    }

private:
    geom::Capsule world_;
};

}  // namespace ss
