#include "engine/nav/nav_geometry.h"

namespace ss {

void NavGeometry::Clear() {
    vertices.clear();
    triangles.clear();
}

void NavGeometry::AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
    const int base = static_cast<int>(vertices.size());
    const Vector3 h = size * 0.5f;
    // Corner i has x from bit 0, y from bit 1, z from bit 2 (0 = minus, 1 = plus).
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(center + rotation * local);
    }
    // Each face as a quad a-b-c-d ordered so that Cross(b - a, c - a) points out of the box.
    static constexpr int kFaces[6][4] = {
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    for (const auto& f : kFaces) {
        triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
        triangles.insert(triangles.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

void NavGeometry::Append(const NavGeometry& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    triangles.reserve(triangles.size() + other.triangles.size());
    for (int i : other.triangles) triangles.push_back(base + i);
}

}  // namespace ss
