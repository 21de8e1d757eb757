#pragma once
// Exact shape tests behind the physics queries. Casts report the first t in [0, maxT] at which the
// ray (or swept sphere) enters the shape. A cast that starts inside a shape (or, for a swept
// sphere, overlapping it) reports nothing for that shape, so shots fired from inside a body pass
// out of it.
#include <vector>

#include "engine/core/math.h"

namespace ss::geom {

// Ray casts. `d` is a unit vector unless said otherwise.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float maxT, float& t);
bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float maxT, float& t);
// A box centred at the origin of its own frame with half extents h; the ray is in that frame.
// `axis` is the axis of the face entered.
bool RayBox(Vector3 o, Vector3 d, Vector3 h, float maxT, float& t, int& axis);
// Either face; `d` need not be a unit vector (t is in units of d).
bool RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float maxT, float& t);

// Swept spheres of radius r > 0.
bool SphereCastBox(Vector3 o, Vector3 d, Vector3 h, float r, float maxT, float& t);
bool SphereCastTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float r, float maxT, float& t);

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b);
Vector3 ClosestOnBox(Vector3 p, Vector3 h);  // in the box's frame; p itself when inside
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

// The part [t0, t1] of the line o + t d inside an axis-aligned box (`d` need not be a unit vector).
bool ClipToAabb(Vector3 o, Vector3 d, Vector3 mn, Vector3 mx, float& t0, float& t1);

// How far past a surface a touching shape may still be for overlap tests: float rounding of
// positions that were meant to be exactly touching.
inline float TouchSlop(float scale) {
    return 1e-5f * std::max(1.0f, scale);
}

// Coarse closed surfaces with outward-facing triangles (counter-clockwise seen from outside).
void AppendBoxTriangles(Vector3 center, Quaternion rotation, Vector3 halfExtents, std::vector<Vector3>& verts,
                        std::vector<int>& tris);
void AppendCapsuleTriangles(Vector3 a, Vector3 b, float r, std::vector<Vector3>& verts,
                            std::vector<int>& tris);

// A capsule in world space: the segment a-b grown by r. Shared by capsule colliders and character
// controllers.
struct Capsule {
    Vector3 a, b;
    float r = 0;
    // Hit distance, point and normal of a ray or swept sphere (radius 0 for a ray).
    bool Cast(Vector3 origin, Vector3 dir, float radius, float maxT, float& t, Vector3& point,
              Vector3& normal) const;
    Vector3 Closest(Vector3 p) const;
    void Aabb(Vector3& mn, Vector3& mx) const;
};

inline float Component(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
inline void SetComponent(Vector3& v, int i, float value) {
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value;
}
inline Vector3 UnitOr(Vector3 v, Vector3 fallback) {
    float m = v.magnitude();
    return m > 1e-12f ? v / m : fallback;
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace ss::geom
