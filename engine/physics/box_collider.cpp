/*
 * Gives a box to Bullet as a shape and answers bounds, ray, sphere and closest-point queries
 * itself. Refresh caches the scaled half extents for the synced pose, and the queries read that
 * cache together with pose(), so both must describe the same moment. Queries turn their input into
 * the box's unrotated frame and turn the result back; scale is already in the half extents.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/bullet.h"
#include "engine/physics/geometry.h"

namespace ss {

// All three sides are checked before the store, so a throw leaves the old size whole.
void BoxCollider::SetSize(Vector3 value) {
    CheckSize(value.x, "size.x");
    CheckSize(value.y, "size.y");
    CheckSize(value.z, "size.z");
    size_ = value;
    ShapeChanged();
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

Vector3 BoxCollider::HalfExtents(Vector3 scale) const {
    // Abs keeps a mirrored scale from giving negative extents: size (2, 1, 4) at scale (-1, 3,
    // 0.5) gives (1, 1.5, 1).
    return geom::Abs(Vector3::Scale(size_, scale)) * 0.5f;
}

void BoxCollider::Refresh() {
    half_ = HalfExtents(pose().scale);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale, bool) const {
    Vector3 h = HalfExtents(scale);
    auto box = std::make_unique<btBoxShape>(bt::ToBt(h));
    // Bullet rounds a box's corners by its margin; keep that small against thin boxes.
    float thinnest = std::min(h.x, std::min(h.y, h.z));
    // A box 0.1 thick has a half extent of 0.05 and gets a margin of 0.01; the 0.04 cap applies
    // from a half extent of 0.2.
    box->setMargin(std::min(0.04f, thinnest * 0.2f));
    return box;
}

void BoxCollider::WorldAabb(Vector3& min, Vector3& max) const {
    const Quaternion& q = pose().rotation;
    // Extent of a rotated box along each world axis: sum of |axis components| times half extents.
    Vector3 ax = q * Vector3::right(), ay = q * Vector3::up(), az = q * Vector3::forward();
    Vector3 e = geom::Abs(ax) * half_.x + geom::Abs(ay) * half_.y + geom::Abs(az) * half_.z;
    min = pose().position - e;
    max = pose().position + e;
}

bool BoxCollider::CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const {
    Quaternion inv = Quaternion::Inverse(pose().rotation);
    float t;
    int axis;
    Vector3 d = inv * dir;
    if (!geom::RayBox(inv * (origin - pose().position), d, half_, maxDistance, t, axis)) return false;
    Vector3 n;
    // The struck face looks against the ray: a ray going towards +axis enters by the negative
    // side.
    geom::SetComponent(n, axis, geom::Component(d, axis) > 0 ? -1.0f : 1.0f);
    hit.distance = t;
    hit.point = origin + dir * t;
    hit.normal = pose().rotation * n;
    return true;
}

bool BoxCollider::CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                             ShapeHit& hit) const {
    Quaternion inv = Quaternion::Inverse(pose().rotation);
    float t;
    if (!geom::SphereCastBox(inv * (origin - pose().position), inv * dir, half_, radius, maxDistance, t))
        return false;
    Vector3 c = origin + dir * t;
    hit.distance = t;
    hit.point = Closest(c);
    // With the sphere's centre on or in the box the difference has no direction, so the normal
    // falls back to facing the cast.
    hit.normal = geom::UnitOr(c - hit.point, -dir);
    return true;
}

Vector3 BoxCollider::Closest(Vector3 p) const {
    Quaternion inv = Quaternion::Inverse(pose().rotation);
    return pose().position + pose().rotation * geom::ClosestOnBox(inv * (p - pose().position), half_);
}

void BoxCollider::Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const {
    geom::AppendBoxTriangles(pose.position, pose.rotation, HalfExtents(pose.scale), verts, tris);
}

}  // namespace ss
