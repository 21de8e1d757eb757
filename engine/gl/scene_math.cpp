/*
 * Builds the matrices, boxes and clip planes that place objects in the view and in the sun's
 * shadow map. Products apply the right-hand matrix first, so a projection times a view takes world
 * points to clip space. A Frustum takes its planes from such a product, and TransformBox brings
 * local bounds into the same world space for its test.
 */
#include "engine/gl/scene_math.h"

#include <cmath>

namespace ss::gl {

Mat4 Mat4::Identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// The quaternion is expanded into three axis columns, each multiplied by its own scale; it must
// have unit length or the result is scaled as well. For a quarter turn about Y (y = w = 0.7071),
// column 2 becomes (1, 0, 0): forward turns to the right.
Mat4 Mat4::Trs(Vector3 t, Quaternion q, Vector3 s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    Mat4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::View(Vector3 position, Quaternion rotation) {
    Quaternion inv = Quaternion::Inverse(rotation.normalized());
    Mat4 r = Trs({}, inv, Vector3::one());
    // The inverse turn is applied to the negated position, as the move must be undone before the
    // turn. An unrotated camera at z = -5 sees the origin at depth 5.
    Vector3 t = inv * (-position);
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Needs f > n > 0 and a non-zero aspect. After the divide by w, depth n lands on -1 and depth f on
// 1: at z = n the third row gives -n, and w is n.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    const float cot = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Mat4 r{};
    r.m[0] = cot / aspect;
    r.m[5] = cot;
    r.m[10] = (f + n) / (f - n);
    r.m[11] = 1;  // w = view depth (forward is +Z)
    r.m[14] = -2 * f * n / (f - n);
    return r;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 m = Identity();
    m.m[0] = 2 / (r - l);
    m.m[5] = 2 / (t - b);
    m.m[10] = 2 / (f - n);
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    m.m[14] = -(f + n) / (f - n);
    return m;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] +
                               m[8 + row] * o.m[c * 4 + 2] + m[12 + row] * o.m[c * 4 + 3];
    return r;
}

float Mat4::Determinant3() const {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

Mat3 Mat3::NormalMatrix(const Mat4& a) {
    // Columns of the 3×3: c0 = (a0 a1 a2), c1 = (a4 a5 a6), c2 = (a8 a9 a10). The inverse transpose
    // is proportional to the cofactor matrix, whose columns are c1×c2, c2×c0, c0×c1.
    Vector3 c0{a.m[0], a.m[1], a.m[2]}, c1{a.m[4], a.m[5], a.m[6]}, c2{a.m[8], a.m[9], a.m[10]};
    // The cofactors are the inverse transpose times the determinant, so a negative determinant
    // would turn the normals inward. Nothing is divided by it, so a flattened axis still gives
    // finite values.
    float sign = a.Determinant3() < 0 ? -1.0f : 1.0f;
    Vector3 k0 = Vector3::Cross(c1, c2) * sign, k1 = Vector3::Cross(c2, c0) * sign,
            k2 = Vector3::Cross(c0, c1) * sign;
    return Mat3{{k0.x, k0.y, k0.z, k1.x, k1.y, k1.z, k2.x, k2.y, k2.z}};
}

// Summing absolute values gives the furthest reach along each world axis. Half extents of 1 turned
// 45° about Y reach 1.414 along X and Z.
Box TransformBox(const Mat4& a, Vector3 c, Vector3 e) {
    Box b;
    b.center = a.MultiplyPoint(c);
    b.extents = {std::fabs(a.m[0]) * e.x + std::fabs(a.m[4]) * e.y + std::fabs(a.m[8]) * e.z,
                 std::fabs(a.m[1]) * e.x + std::fabs(a.m[5]) * e.y + std::fabs(a.m[9]) * e.z,
                 std::fabs(a.m[2]) * e.x + std::fabs(a.m[6]) * e.y + std::fabs(a.m[10]) * e.z};
    return b;
}

Frustum::Frustum(const Mat4& vp) {
    // Gribb-Hartmann: each plane is row 3 ± row i of the matrix.
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    // Planes come in pairs: left and right, bottom and top, near and far. A point is inside a
    // plane when its signed value is at least 0.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float* p = planes_[i * 2 + s];
            float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) p[c] = row(3, c) + sign * row(i, c);
        }
}

bool Frustum::Intersects(const Box& b) const {
    for (const auto& p : planes_) {
        float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
        // The box's reach along the plane's normal. It and d carry the same unnormalised length,
        // so the sign of their sum is right without a division. A box near a corner of the view
        // may pass although it lies outside.
        float r =
            std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
        if (d + r < 0) return false;
    }
    return true;
}

}  // namespace ss::gl
