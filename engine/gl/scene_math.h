#pragma once
// Matrices for the 3D renderer. The game's space is left-handed (X right, Y up, Z forward); the
// view keeps that and the projection maps view depth to GL's -1..1, so screen winding matches the
// game's (a face toward the camera is clockwise on screen).
#include "engine/core/math.h"

namespace ss::gl {

// Column-major 4×4, as GL takes it: element (row r, column c) is m[c * 4 + r].
struct Mat4 {
    float m[16];

    static Mat4 Identity();
    // Translation × rotation × scale.
    static Mat4 Trs(Vector3 t, Quaternion r, Vector3 s);
    // The inverse of a camera's placement (rotation and position; scale ignored).
    static Mat4 View(Vector3 position, Quaternion rotation);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // A box of view space (forward +Z) to GL's -1..1 cube.
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Mat4 operator*(const Mat4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vector3 Translation() const { return {m[12], m[13], m[14]}; }
    // Determinant of the upper 3×3: negative for mirrored objects.
    float Determinant3() const;
};

// Column-major 3×3 that turns object normals into world normals (the cofactor of the model's 3×3,
// signed so mirrored objects keep their normals outward; the shader normalises).
struct Mat3 {
    float m[9];
    static Mat3 NormalMatrix(const Mat4& model);
};

// A world-space box: centre and half extents.
struct Box {
    Vector3 center;
    Vector3 extents;
};

// The world box around a local box carried by `model`.
Box TransformBox(const Mat4& model, Vector3 localCenter, Vector3 localExtents);

// The six planes of a view-projection; a box is outside when it lies wholly behind one plane.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);
    bool Intersects(const Box& box) const;

private:
    float planes_[6][4];
};

}  // namespace ss::gl
