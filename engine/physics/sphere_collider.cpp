/*
 * Answers rays, sphere sweeps, closest-point and bounds queries for a ball with plain arithmetic,
 * and builds the same ball as a Bullet shape or as triangles. The queries read a cached world
 * radius that Refresh derives from the pose's scale, so they match the current pose only once
 * Refresh has run for it. MakeShape and Triangulate are handed a scale and compute the radius
 * afresh, leaving the cache alone.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/bullet.h"
#include "engine/physics/geometry.h"

namespace ss {

void SphereCollider::SetRadius(float value) {
    CheckSize(value, "radius");
    radius_ = value;
    ShapeChanged();
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

// Radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5: the absolute value keeps a mirrored axis
// from yielding a negative or too small radius.
float SphereCollider::WorldRadius(Vector3 scale) const {
    Vector3 s = geom::Abs(scale);
    return radius_ * std::max(s.x, std::max(s.y, s.z));
}

void SphereCollider::Refresh() {
    worldRadius_ = WorldRadius(pose().scale);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale, bool) const {
    return std::make_unique<btSphereShape>(WorldRadius(scale));
}

void SphereCollider::WorldAabb(Vector3& min, Vector3& max) const {
    Vector3 e{worldRadius_, worldRadius_, worldRadius_};
    min = pose().position - e;
    max = pose().position + e;
}

bool SphereCollider::CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const {
    float t;
    if (!geom::RaySphere(origin, dir, pose().position, worldRadius_, maxDistance, t)) return false;
    hit.distance = t;
    hit.point = origin + dir * t;
    hit.normal = geom::UnitOr(hit.point - pose().position, -dir);
    return true;
}

bool SphereCollider::CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                                ShapeHit& hit) const {
    float t;
    // A ball swept against this sphere is a ray against a sphere grown by the ball's radius. With
    // world radius 1 and a ball of 0.5, the moving centre c stops 1.5 from this centre, while the
    // contact point lies 1 from it, on the real surface.
    if (!geom::RaySphere(origin, dir, pose().position, worldRadius_ + radius, maxDistance, t)) return false;
    Vector3 c = origin + dir * t;
    hit.distance = t;
    hit.normal = geom::UnitOr(c - pose().position, -dir);
    hit.point = pose().position + hit.normal * worldRadius_;
    return true;
}

Vector3 SphereCollider::Closest(Vector3 p) const {
    Vector3 d = p - pose().position;
    float m = d.magnitude();
    // A point inside is its own closest point; returning here also keeps m = 0 out of the division
    // below.
    if (m <= worldRadius_) return p;
    return pose().position + d * (worldRadius_ / m);
}

void SphereCollider::Triangulate(const Pose& pose, std::vector<Vector3>& verts,
                                 std::vector<int>& tris) const {
    // A capsule whose two ends coincide is a sphere.
    geom::AppendCapsuleTriangles(pose.position, pose.position, WorldRadius(pose.scale), verts, tris);
}

}  // namespace ss
