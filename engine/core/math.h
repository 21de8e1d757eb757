/*
 * Small value types and scalar helpers, mostly inline, for positions, rotations and colours.
 * Angles cross the interface in degrees and are turned into radians just around the trigonometric
 * calls. Quaternion operations build on Vector3 and Mathf, and those that rotate or invert assume
 * unit length. Degenerate input, such as a vector too short to normalise, gets a fixed result
 * instead of a division by nearly zero. The world limit at the end is a check for callers to
 * apply; the arithmetic here does not enforce it.
 */
#pragma once
// Vectors, rotations and colours in the game's coordinate system: Y up, Z forward, X right.
#include <algorithm>
#include <cmath>

namespace ss {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = INFINITY;
// If lo exceeds hi the result is hi, because the upper bound is applied last. A NaN value passes
// through unchanged.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// t is clamped, so values outside 0 to 1 give an end point and do not extrapolate.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returning the target itself when it is within reach prevents overshoot and lets callers
    // compare for arrival with ==.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never falls below 1e-6: near 1000 it is
    // about 0.001, near 0 it is 1e-6.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Halves round to the even neighbour, as the game's labels expect.
inline int RoundToInt(float v) {
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    // The rounded value must fit an int.
    return static_cast<int>(std::nearbyint(v));
}
// floor, unlike fmod, wraps negatives upward: -30 with length 360 gives -30 + 360 = 330. The clamp
// catches rounding that lands just outside the range. length must be positive.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Signed shortest turn. From 350 to 10, Repeat(-340) gives 20; from 10 to 350 it gives 340, which
// becomes -20. An exact half turn stays +180.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Exact comparison of components, with no tolerance.
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Vector3&) const = default;
    // Saves the square root where only a comparison with a squared threshold is needed.
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors of length 1e-5 or less become zero, so callers can test the result for a usable
    // direction, as LookRotation does.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands sets the sign: up x forward is right, and forward x up is left.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The zero test guards the division below even when maxDelta is negative.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees.
    static float Angle(Vector3 a, Vector3 b) {
        float den = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A vector with almost no length has no direction, so the angle is reported as 0.
        if (den < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos would
        // return NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Compares components, so q and -q differ here although they rotate alike; Angle treats them
    // as equal.
    bool operator==(const Quaternion&) const = default;

    // The right operand acts first: (a * b) * v equals a * (b * v). Swapping the operands
    // generally gives a different rotation.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Holds for unit quaternions only; any other length would distort the result.
    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(u x v) + 2(u x (u x v))
        Vector3 u{x, y, z};
        // The doubled cross product is used twice below, which avoids building a matrix.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // Too short to carry a rotation, so it falls back to none.
        return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    // The conjugate, which equals the inverse only at unit length.
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        // Quaternions store half the angle: 90 degrees about Y gives y and w both about 0.707.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y (degrees).
    static Quaternion Euler(float ex, float ey, float ez) {
        // Read right to left, since the rightmost factor is applied first. eulerAngles() inverts
        // exactly this order, so the two must change together.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
               AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    Vector3 eulerAngles() const;
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value makes q and -q count as the same rotation, keeping the result within
        // 0 to 180; min keeps acos in its domain.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        // Near 1 acos is mostly rounding noise, so gaps below about 0.16 degrees count as 0.
        // RotateTowards then returns its target.
        return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
};

struct Color {
    // Alpha starts at 1, so a default colour is opaque black, unlike clear().
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    bool operator==(const Color&) const = default;
    static Color Lerp(Color x, Color y, float t) {
        // Only t is clamped; channels outside 0 to 1 are blended as they are, alpha included.
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// The world is this many metres across in every direction from the origin. Positions, scales and
// forces past it (or not finite) are refused before they reach physics, which cannot work with them.
inline constexpr float kWorldLimit = 1e6f;
// The limit itself is accepted on both sides of zero; NaN and infinities are refused.
inline bool WithinWorld(float v) {
    return std::isfinite(v) && std::fabs(v) <= kWorldLimit;
}
// One component out of range refuses the whole vector. The test is per axis, so a vector's length
// may exceed the limit.
inline bool WithinWorld(const Vector3& v) {
    return WithinWorld(v.x) && WithinWorld(v.y) && WithinWorld(v.z);
}

}  // namespace ss
