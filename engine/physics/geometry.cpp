/*
 * Casts rays and swept spheres against spheres, capsules, boxes and triangles, finds closest
 * points, and appends coarse triangle surfaces for boxes and capsules. A swept sphere becomes a
 * ray against the shape grown by the sphere's radius, so the sphere casts are put together from
 * RayBox, RayTriangle and RayCapsule. Where a shape is a union of pieces, the nearest hit so far
 * is passed on as the next piece's limit, so a later piece can only bring the hit closer. A cast
 * that returns false leaves its outputs alone, and no state is kept between calls.
 */
#include "engine/physics/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ss::geom {

namespace {
// One cut-off serves three different quantities: a ray component in the slab tests, a squared
// segment length in RayCapsule and the length of a cross product in SphereCastTriangle. Changing
// it moves all three.
constexpr float kParallel = 1e-12f;

// Nearer root of a t^2 + 2 b t + c = 0 for a ray starting outside (c > 0) and approaching (b < 0),
// in the form that does not lose digits when the target is small and far away.
bool EnteringRoot(float a, float b, float c, float& t) {
    // With b < 0 the divisor below is a sum of a positive and a non-negative term, so it cannot be
    // zero, even when a is. For a = 1, b = -5, c = 24, disc is 1 and t = 24 / (5 + 1) = 4; the
    // farther root would be 6.
    if (c <= 0 || b >= 0) return false;
    float disc = b * b - a * c;
    if (disc < 0) return false;
    t = c / (-b + std::sqrt(disc));
    return true;
}
float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Whether the ray meets the box lo..hi somewhere between t = 0 and maxT (bounds for culling only).
bool RayMeetsBox(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float maxT) {
    // Each axis narrows the interval t0..t1 to the part of the ray between its two planes; the ray
    // misses as soon as the interval is empty. Starting at 0 lets a ray that begins inside the box
    // count as meeting it.
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float oi = Component(o, i), di = Component(d, i);
        if (std::fabs(di) < kParallel) {
            if (oi < Component(lo, i) || oi > Component(hi, i)) return false;
            continue;
        }
        float inv = 1.0f / di;
        float a = (Component(lo, i) - oi) * inv, b = (Component(hi, i) - oi) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float maxT, float& t) {
    Vector3 oc = o - c;
    float cc = Vector3::Dot(oc, oc) - r * r;
    float b = Vector3::Dot(oc, d);
    // EnteringRoot refuses c <= 0, so a start exactly on the surface has to be settled before it
    // is called. A start inside gives cc < 0 and is refused there.
    if (cc == 0.0f) {  // on the surface: a hit only when heading in
        if (b >= 0) return false;
        t = 0;
        return true;
    }
    float root;
    if (!EnteringRoot(Vector3::Dot(d, d), b, cc, root) || root > maxT) return false;
    t = root;
    return true;
}

bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float maxT, float& t) {
    Vector3 closest = ClosestOnSegment(o, a, b);
    // The comparison is strict, so a start exactly at distance r is not taken for inside and goes
    // on to the tests below.
    if ((o - closest).sqrMagnitude() < r * r) return false;  // starts inside
    bool found = false;
    float best = maxT;
    Vector3 ba = b - a;
    float len2 = ba.sqrMagnitude();
    if (len2 > kParallel) {
        // The lateral surface: the entry into the infinite cylinder, if it lies between the caps.
        float len = std::sqrt(len2);
        Vector3 axis = ba / len;
        Vector3 oa = o - a;
        // Dropping the parts along the axis leaves a ray against a circle of radius r in the plane
        // across it, with t unchanged because dp is not rescaled. For a = (0,0,0), b = (0,2,0), r
        // = 1, o = (5,1,0), d = (-1,0,0), the root is 4 and y below is 1, inside 0..2, so it
        // counts.
        Vector3 dp = d - axis * Vector3::Dot(d, axis);
        Vector3 op = oa - axis * Vector3::Dot(oa, axis);
        float root;
        if (EnteringRoot(Vector3::Dot(dp, dp), Vector3::Dot(op, dp), Vector3::Dot(op, op) - r * r, root) &&
            root <= best) {
            float y = Vector3::Dot(oa + d * root, axis);
            if (y >= 0 && y <= len) {
                best = root;
                found = true;
            }
        }
    }
    float ts;
    if (RaySphere(o, d, a, r, best, ts)) {
        best = ts;
        found = true;
    }
    // When a and b coincide, this sphere would only repeat the one above.
    if (len2 > 0 && RaySphere(o, d, b, r, best, ts)) {
        best = ts;
        found = true;
    }
    if (found) t = best;
    return found;
}

// Slab test: the ray is inside the box from the last plane it enters (tnear) to the first it
// leaves (tfar). From o = (-5,0,0) along +x with h = (1,1,1), x gives 4 and 6, while y and z are
// parallel and within their slabs, so t is 4 and axis is 0.
bool RayBox(Vector3 o, Vector3 d, Vector3 h, float maxT, float& t, int& axis) {
    float tnear = -std::numeric_limits<float>::infinity();
    float tfar = std::numeric_limits<float>::infinity();
    int entry = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = Component(o, i), di = Component(d, i), hi = Component(h, i);
        if (std::fabs(di) < kParallel) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float inv = 1.0f / di;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // Strictly greater, so when a ray enters through an edge or corner at equal t, the lowest
        // axis is the one reported.
        if (t1 > tnear) {
            tnear = t1;
            entry = i;
        }
        tfar = std::min(tfar, t2);
        if (tnear > tfar) return false;
    }
    if (entry < 0 || tnear < 0 || tnear > maxT) return false;  // behind, inside, or too far
    t = tnear;
    axis = entry;
    return true;
}

bool RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float maxT, float& t) {
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    float scale = e1.sqrMagnitude() * e2.sqrMagnitude() * d.sqrMagnitude();
    // Comparing squares against the squared lengths makes this a test of angle, whatever the size
    // of the triangle or of d. The sign of det is not looked at, which is why both faces can be
    // hit.
    if (det * det <= 1e-14f * scale || det == 0.0f) return false;  // parallel or degenerate
    float inv = 1.0f / det;
    Vector3 s = o - a;
    // u and v are the weights of b and c at the hit point; it lies in the triangle when neither is
    // negative and their sum is at most 1. Dividing by the signed det keeps this true for a ray
    // from behind.
    float u = Vector3::Dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(d, q) * inv;
    if (v < 0 || u + v > 1) return false;
    float root = Vector3::Dot(e2, q) * inv;
    if (root < 0 || root > maxT) return false;
    t = root;
    return true;
}

bool SphereCastBox(Vector3 o, Vector3 d, Vector3 h, float r, float maxT, float& t) {
    if ((o - ClosestOnBox(o, h)).sqrMagnitude() < r * r) return false;  // starts overlapping
    // The box grown by r is the union of the box grown along each axis and the twelve edges as
    // capsules; the first entry into the union is the first entry into any of them.
    bool found = false;
    float best = maxT, ti;
    int axis;
    for (int i = 0; i < 3; ++i) {
        Vector3 grown = h;
        // Only one axis grows at a time; growing all three at once would add square corners that
        // the rounded box does not have.
        SetComponent(grown, i, Component(h, i) + r);
        if (RayBox(o, d, grown, best, ti, axis)) {
            best = ti;
            found = true;
        }
    }
    // An edge whose bounds (grown by a margin past any rounding) the ray misses before the best
    // hit so far cannot give a nearer one: skipping it leaves the answer as it was, to the bit.
    const float margin = 1e-3f * (1 + r + MaxAbs(o) + MaxAbs(h));
    for (int i = 0; i < 3; ++i) {
        // The edge runs along i, and the signs sj and sk pick one of the four edges in that
        // direction. With h = (1,2,3), i = 0, sj = -1 and sk = 1, it goes from (-1,-2,3) to
        // (1,-2,3).
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
            for (int sk = -1; sk <= 1; sk += 2) {
                Vector3 e0, e1;
                SetComponent(e0, j, sj * Component(h, j));
                SetComponent(e0, k, sk * Component(h, k));
                e1 = e0;
                SetComponent(e0, i, -Component(h, i));
                SetComponent(e1, i, Component(h, i));
                const Vector3 grow = Vector3::one() * (r + margin);
                if (!RayMeetsBox(o, d, e0 - grow, e1 + grow, best + margin)) continue;
                if (RayCapsule(o, d, e0, e1, r, best, ti)) {
                    best = ti;
                    found = true;
                }
            }
    }
    if (found) t = best;
    return found;
}

bool SphereCastTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float r, float maxT,
                        float& t) {
    if ((o - ClosestOnTriangle(o, a, b, c)).sqrMagnitude() < r * r) return false;
    // The triangle grown by r: its two faces pushed out by r, and its edges as capsules.
    bool found = false;
    float best = maxT, ti;
    Vector3 n = Vector3::Cross(b - a, c - a);
    float len = n.magnitude();
    // A triangle with almost no area has no usable normal; its edges, tested as capsules below,
    // then stand for the whole of it.
    if (len > kParallel) {
        n = n / len * r;
        // The sphere can arrive from either side, so both offset faces are tried. The open sides
        // between them are covered by the edge capsules.
        for (float s : {1.0f, -1.0f}) {
            Vector3 off = n * s;
            if (RayTriangle(o, d, a + off, b + off, c + off, best, ti)) {
                best = ti;
                found = true;
            }
        }
    }
    const Vector3 edges[3][2] = {{a, b}, {b, c}, {c, a}};
    for (const auto& e : edges)
        if (RayCapsule(o, d, e[0], e[1], r, best, ti)) {
            best = ti;
            found = true;
        }
    if (found) t = best;
    return found;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 <= 0) return a;
    // Clamping keeps the point between the ends. For a = (0,0,0), b = (4,0,0), p = (1,3,0), s is 4
    // / 16 = 0.25 and the result is (1,0,0).
    float s = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * s;
}

Vector3 ClosestOnBox(Vector3 p, Vector3 h) {
    return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y), Mathf::Clamp(p.z, -h.z, h.z)};
}

Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // Voronoi regions of the vertices, edges and face in turn.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of c, b and a; one that is not positive puts p on or
    // beyond the opposite edge. For a = (0,0,0), b = (4,0,0), c = (0,4,0), p = (1,-2,0), vc is
    // -128, and the point on ab is at 4 / (4 + 12) = 0.25, which is (1,0,0).
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float sum = va + vb + vc;
    if (sum == 0.0f) return a;  // degenerate triangle
    float v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

// The interval covers the whole line, so t0 can be negative; a caller with a ray has to clip it to
// its own range.
bool ClipToAabb(Vector3 o, Vector3 d, Vector3 mn, Vector3 mx, float& t0, float& t1) {
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float oi = Component(o, i), di = Component(d, i);
        float a = Component(mn, i), b = Component(mx, i);
        if (std::fabs(di) < kParallel) {
            if (oi < a || oi > b) return false;
            continue;
        }
        float ta = (a - oi) / di, tb = (b - oi) / di;
        if (ta > tb) std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
        if (lo > hi) return false;
    }
    t0 = lo;
    t1 = hi;
    return true;
}

bool Capsule::Cast(Vector3 origin, Vector3 dir, float radius, float maxT, float& t, Vector3& point,
                   Vector3& normal) const {
    float ti;
    // The sphere's centre touches when it is r + radius from the axis, so one ray against the
    // fatter capsule answers both kinds of cast.
    if (!RayCapsule(origin, dir, a, b, r + radius, maxT, ti)) return false;
    Vector3 c = origin + dir * ti;
    Vector3 axisPoint = ClosestOnSegment(c, a, b);
    normal = UnitOr(c - axisPoint, -dir);
    // The point is on this capsule's own surface, not the grown one: with r = 1 and radius = 0.5
    // the centre stops 1.5 from the axis and the point is 1 from it.
    point = axisPoint + normal * r;
    t = ti;
    return true;
}

Vector3 Capsule::Closest(Vector3 p) const {
    Vector3 q = ClosestOnSegment(p, a, b);
    Vector3 d = p - q;
    float m = d.magnitude();
    // A point inside is its own answer. This also keeps m from being zero in the division below.
    if (m <= r) return p;
    return q + d * (r / m);
}

void Capsule::Aabb(Vector3& mn, Vector3& mx) const {
    Vector3 e{r, r, r};
    mn = Min(a, b) - e;
    mx = Max(a, b) + e;
}

void AppendBoxTriangles(Vector3 center, Quaternion rotation, Vector3 h, std::vector<Vector3>& verts,
                        std::vector<int>& tris) {
    int base = static_cast<int>(verts.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the positive side in x, y and z, so corner 5 is (+x, -y,
        // +z). The corner lambda below rebuilds the same numbers, so the two must agree.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        verts.push_back(center + rotation * local);
    }
    // Per face: its axis and sign, and tangent axes u, v with u x v pointing out.
    struct Face {
        int axis, sign, u, v;
    };
    static constexpr Face kFaces[6] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                                       {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
    auto corner = [&](const Face& f, int su, int sv) {
        int bits = 0;
        auto set = [&](int axis, int sign) {
            if (sign > 0) bits |= 1 << axis;
        };
        set(f.axis, f.sign);
        set(f.u, su);
        set(f.v, sv);
        return base + bits;
    };
    for (const Face& f : kFaces) {
        // Going round the corners from u to v is counter-clockwise seen from outside, because u x
        // v points out of the face.
        int p00 = corner(f, -1, -1), p10 = corner(f, 1, -1), p11 = corner(f, 1, 1), p01 = corner(f, -1, 1);
        tris.insert(tris.end(), {p00, p10, p11, p00, p11, p01});
    }
}

void AppendCapsuleTriangles(Vector3 a, Vector3 b, float r, std::vector<Vector3>& verts,
                            std::vector<int>& tris) {
    constexpr int kSlices = 8, kStacks = 3;  // stacks per half
    Vector3 axis = b - a;
    float len = axis.magnitude();
    // A segment with no length is a sphere, and any axis will do. The helper direction for v
    // changes when u is nearly vertical, since the cross product with up would then vanish.
    Vector3 u = len > 1e-6f ? axis / len : Vector3::up();
    // v, w perpendicular to u with v x w = u, so rings run counter-clockwise seen from the top.
    Vector3 v = std::fabs(u.y) < 0.9f ? Vector3::Cross(Vector3::up(), u).normalized()
                                      : Vector3::Cross(u, Vector3::right()).normalized();
    Vector3 w = Vector3::Cross(u, v);
    int base = static_cast<int>(verts.size());
    verts.push_back(a - u * r);  // bottom pole
    auto ring = [&](Vector3 c, float phi) {
        for (int j = 0; j < kSlices; ++j) {
            float theta = 2.0f * Mathf::PI * static_cast<float>(j) / kSlices;
            Vector3 radial = v * std::cos(theta) + w * std::sin(theta);
            // phi is the latitude: it lifts the ring by r sin(phi) along the axis and shrinks its
            // radius to r cos(phi). The vertices lie on the true surface, so the flat triangles
            // between them stay within the capsule.
            verts.push_back(c + u * (r * std::sin(phi)) + radial * (r * std::cos(phi)));
        }
    };
    const float halfPi = Mathf::PI * 0.5f;
    int rings = 0;
    // These rings lie at -60, -30 and 0 degrees around a; those around b lie at 0, 30 and 60, the
    // first being left out for a sphere. That makes 6 rings, or 5 for a sphere.
    for (int k = 1; k <= kStacks; ++k, ++rings) ring(a, -halfPi + halfPi * static_cast<float>(k) / kStacks);
    // A sphere shares its equator between the halves.
    for (int k = len > 1e-6f ? 0 : 1; k < kStacks; ++k, ++rings)
        ring(b, halfPi * static_cast<float>(k) / kStacks);
    int top = static_cast<int>(verts.size());
    verts.push_back(b + u * r);
    // The offset of 1 skips the bottom pole, and the remainder joins the last slice to the first.
    // It relies on the order of pushes above: pole, rings from bottom to top, pole.
    auto at = [&](int ringIndex, int j) { return base + 1 + ringIndex * kSlices + (j % kSlices); };
    // The bottom fan takes j + 1 before j, the reverse of the top fan, so that its triangles face
    // down and out.
    for (int j = 0; j < kSlices; ++j) tris.insert(tris.end(), {base, at(0, j + 1), at(0, j)});
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < kSlices; ++j)
            tris.insert(tris.end(),
                        {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    for (int j = 0; j < kSlices; ++j) tris.insert(tris.end(), {at(rings - 1, j), at(rings - 1, j + 1), top});
}

}  // namespace ss::geom
