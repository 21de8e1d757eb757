/*
 * Answers ray, sphere, closest-point and overlap queries against a scaled, rotated triangle mesh,
 * and makes the Bullet shapes for it. The casts and Overlaps move the query into the mesh's own
 * space, let the mesh's shared tree pick candidate triangles, and leave the decision to the tests
 * in ss::geom. ToLocal and these queries use invScale_, which Refresh derives from the pose, so
 * Refresh has to run after a change of scale and before them.
 */
#include "engine/physics/mesh_collider.h"

#include <limits>

#include "engine/physics/bullet.h"
#include "engine/physics/geometry.h"

namespace ss {

namespace {
// Lets a lambda serve as Bullet's triangle callback, with the corners converted to Vector3.
template <class F>
struct TriangleVisitor final : btTriangleCallback {
    F fn;
    explicit TriangleVisitor(F f) : fn(std::move(f)) {}
    void processTriangle(btVector3* tri, int, int) override {
        fn(bt::FromBt(tri[0]), bt::FromBt(tri[1]), bt::FromBt(tri[2]));
    }
};
template <class F>
TriangleVisitor<F> Visitor(F f) {
    return TriangleVisitor<F>(std::move(f));
}
}  // namespace

// Members are destroyed before base classes, so a base destructor would come too late to detach:
// mesh_ would already have been released.
MeshCollider::~MeshCollider() {
    // Our Bullet shape points into the mesh: leave the world while the mesh is still here.
    DetachFromPhysics();
}

void MeshCollider::SetMesh(AssetRef<Mesh> value) {
    mesh_ = std::move(value);
    ShapeChanged();
    UpdateRegistration();
}

void MeshCollider::Validate() const {
    if (!mesh_) throw FieldError("mesh: a MeshCollider needs a mesh");
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Property("mesh", &MeshCollider::meshField, &MeshCollider::SetMeshField);
}

// Uses the same threshold as Refresh, so a scale whose inverse was set to 0 there is reported
// here, and the queries that need the inverse stop early.
bool MeshCollider::Degenerate() const {
    Vector3 s = geom::Abs(pose().scale);
    return s.x < 1e-8f || s.y < 1e-8f || s.z < 1e-8f;
}

void MeshCollider::Refresh() {
    Vector3 s = pose().scale;
    auto inv = [](float v) { return std::fabs(v) < 1e-8f ? 0.0f : 1.0f / v; };
    invScale_ = {inv(s.x), inv(s.y), inv(s.z)};
}

// Undoes ToWorld in reverse order: position, rotation, then scale. With position (10,0,0), no
// rotation and scale (2,1,1), world (14,0,0) becomes (2,0,0).
Vector3 MeshCollider::ToLocal(Vector3 world) const {
    return Vector3::Scale(invScale_, Quaternion::Inverse(pose().rotation) * (world - pose().position));
}

Vector3 MeshCollider::ToWorld(Vector3 local) const {
    return pose().position + pose().rotation * Vector3::Scale(pose().scale, local);
}

// The hull takes its own scaled points, while the other shape refers to the mesh's single tree and
// adds only a scale, so the mesh must outlive it.
std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale, bool convex) const {
    if (!mesh_) return std::make_unique<btEmptyShape>();
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; the one recalcLocalAabb after
        // the loop is then required.
        for (Vector3 v : mesh_->vertices()) hull->addPoint(bt::ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        return hull;
    }
    return std::make_unique<btScaledBvhTriangleMeshShape>(&mesh_->bvh(), bt::ToBt(scale));
}

void MeshCollider::WorldAabb(Vector3& min, Vector3& max) const {
    if (!mesh_) {
        min = max = pose().position;
        return;
    }
    float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    Vector3 lo = mesh_->boundsMin(), hi = mesh_->boundsMax();
    // Transforming the eight corners of the local bounds gives a box that holds the mesh, though
    // under rotation it can be larger than the tightest one.
    for (int i = 0; i < 8; ++i) {
        Vector3 w = ToWorld({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        min = geom::Min(min, w);
        max = geom::Max(max, w);
    }
}

bool MeshCollider::CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const {
    if (!mesh_ || Degenerate()) return false;
    // In the mesh's own space the ray keeps its parameter, so distances stay in world units.
    Vector3 o = ToLocal(origin);
    // d is deliberately not normalised: with scale 2 and a hit 10 units away, the ray covers 10 *
    // 0.5 = 5 local units at t = 10.
    Vector3 d = Vector3::Scale(invScale_, Quaternion::Inverse(pose().rotation) * dir);
    // A flat mesh has bounds with no thickness; the pad keeps rounding from making the ray miss
    // them.
    Vector3 pad = (mesh_->boundsMax() - mesh_->boundsMin()) * 1e-4f + Vector3::one() * 1e-5f;
    float t0, t1;
    if (!geom::ClipToAabb(o, d, mesh_->boundsMin() - pad, mesh_->boundsMax() + pad, t0, t1)) return false;
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, maxDistance);
    if (t0 > t1) return false;
    float best = maxDistance;
    Vector3 normal;
    bool found = false;
    auto visit = Visitor([&](Vector3 a, Vector3 b, Vector3 c) {
        float t;
        // best is the limit for the next triangle, so the nearest hit wins in whatever order
        // Bullet visits them.
        if (!geom::RayTriangle(o, d, a, b, c, best, t)) return;
        best = t;
        normal = Vector3::Cross(b - a, c - a);
        found = true;
    });
    // Keeps the segment given to Bullet from having no length when t0 equals t1. The extra reach
    // adds no hits beyond maxDistance, because best limits them.
    float span = std::max(t1 - t0, 1e-4f);
    mesh_->bvh().performRaycast(&visit, bt::ToBt(o + d * t0), bt::ToBt(o + d * (t0 + span)));
    if (!found) return false;
    // Normals take the inverse scale. With scale (2,1,1), local normal (1,1,0) becomes (0.5,1,0),
    // still at right angles to the tangent (1,-1,0), which becomes (2,-1,0).
    Vector3 n = geom::UnitOr(pose().rotation * Vector3::Scale(invScale_, normal), -dir);
    hit.distance = best;
    hit.point = origin + dir * best;
    // A triangle can be hit from either side, so the normal is turned to face the ray.
    hit.normal = Vector3::Dot(n, dir) > 0 ? -n : n;
    return true;
}

bool MeshCollider::CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                              ShapeHit& hit) const {
    if (!mesh_ || Degenerate()) return false;
    Vector3 o = ToLocal(origin);
    Vector3 d = Vector3::Scale(invScale_, Quaternion::Inverse(pose().rotation) * dir);
    // With scale (2,1,1) and radius 1 this is (0.5,1,1), the half sizes of an ellipsoid. Its box
    // only selects triangles; the exact test runs in world space, where the sphere is still round.
    Vector3 extent = geom::Abs(invScale_) * radius;  // the sphere seen in the mesh's space
    float t0, t1;
    if (!geom::ClipToAabb(o, d, mesh_->boundsMin() - extent * 1.001f, mesh_->boundsMax() + extent * 1.001f,
                          t0, t1))
        return false;
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, maxDistance);
    if (t0 > t1) return false;
    float best = maxDistance;
    Vector3 ta, tb, tc;
    bool found = false;
    auto visit = Visitor([&](Vector3 a, Vector3 b, Vector3 c) {
        Vector3 wa = ToWorld(a), wb = ToWorld(b), wc = ToWorld(c);
        float t;
        if (!geom::SphereCastTriangle(origin, dir, wa, wb, wc, radius, best, t)) return;
        best = t;
        ta = wa, tb = wb, tc = wc;
        found = true;
    });
    float span = std::max(t1 - t0, 1e-4f);
    mesh_->bvh().performConvexcast(&visit, bt::ToBt(o + d * t0), bt::ToBt(o + d * (t0 + span)),
                                   bt::ToBt(-extent), bt::ToBt(extent));
    if (!found) return false;
    Vector3 center = origin + dir * best;
    hit.distance = best;
    hit.point = geom::ClosestOnTriangle(center, ta, tb, tc);
    hit.normal = geom::UnitOr(center - hit.point, -dir);
    return true;
}

// Tries each triangle, without the tree or invScale_, so a flattened scale needs no early exit.
// The answer is on the surface even when p is enclosed by it.
Vector3 MeshCollider::Closest(Vector3 p) const {
    if (!mesh_) return pose().position;
    const auto& v = mesh_->vertices();
    const auto& t = mesh_->triangles();
    Vector3 best = p;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 q = geom::ClosestOnTriangle(p, ToWorld(v[t[i]]), ToWorld(v[t[i + 1]]), ToWorld(v[t[i + 2]]));
        float dd = (q - p).sqrMagnitude();
        if (dd < bestD) {
            bestD = dd;
            best = q;
        }
    }
    return best;
}

// Only the triangles count: a sphere wholly inside a closed mesh, reaching none of them, gives
// false.
bool MeshCollider::Overlaps(Vector3 c, float r) const {
    if (!mesh_ || Degenerate()) return false;
    float reach = r + geom::TouchSlop(r);
    Vector3 lc = ToLocal(c);
    Vector3 extent = geom::Abs(invScale_) * reach;
    bool found = false;
    auto visit = Visitor([&](Vector3 a, Vector3 b, Vector3 t) {
        // Bullet goes on visiting after a hit; this keeps a later triangle from overwriting found.
        if (found) return;
        Vector3 q = geom::ClosestOnTriangle(c, ToWorld(a), ToWorld(b), ToWorld(t));
        found = (q - c).sqrMagnitude() <= reach * reach;
    });
    mesh_->bvh().processAllTriangles(&visit, bt::ToBt(lc - extent), bt::ToBt(lc + extent));
    return found;
}

// Works from the pose passed in, which hides the collider's own pose(), and offsets the indices by
// base so that several shapes can share the lists.
void MeshCollider::Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const {
    if (!mesh_) return;
    int base = static_cast<int>(verts.size());
    for (Vector3 v : mesh_->vertices())
        verts.push_back(pose.position + pose.rotation * Vector3::Scale(pose.scale, v));
    // A mirroring scale turns the triangles inside out; turn them back.
    bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0;
    const auto& t = mesh_->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (mirrored)
            tris.insert(tris.end(), {base + t[i], base + t[i + 2], base + t[i + 1]});
        else
            tris.insert(tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    }
}

}  // namespace ss
