#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace ss {

class Component;

// What a navmesh is baked from: world-space triangles, three vertex indices each. A triangle faces
// where Cross(b - a, c - a) points; only faces turned up (within the slope limit) are walkable,
// everything else only blocks.
struct NavGeometry {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }
    void Clear();
    // A box with outward faces: centre, full size and rotation in world space.
    void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity());
    void Append(const NavGeometry& other);
};

// Adds the triangles of one component to the bake input if that component is bake input (a static
// collider). Surfaces call it for every component of their active subtree.
using NavGeometrySource = std::function<void(const Component&, NavGeometry&)>;

// Static, enabled colliders of the physics module, through Collider::AppendWorldTriangles.
NavGeometrySource ColliderGeometrySource();

}  // namespace ss
