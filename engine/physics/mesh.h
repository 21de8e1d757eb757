#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/scene/assets.h"

class btBvhTriangleMeshShape;

namespace ss {

// Plain triangle geometry from a content file:
//   {"vertices": [[x, y, z], ...], "triangles": [i, j, k, ...]}
// Mesh colliders use it; the collision tree is built once per mesh, on first use.
class Mesh final : public Asset {
public:
    // Throws ContentError if an index is out of range or there is no triangle.
    Mesh(std::vector<Vector3> vertices, std::vector<int> triangles, std::string_view label = "mesh");
    ~Mesh() override;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    Vector3 boundsMin() const { return min_; }
    Vector3 boundsMax() const { return max_; }

    // `label` names the file in messages ("meshes/ramp.json: triangles[7]: ...").
    static std::shared_ptr<Mesh> FromJson(const Json& doc, std::string_view label);
    // The asset loader.
    static std::shared_ptr<Mesh> Load(const AssetDatabase::Request& request);

    btBvhTriangleMeshShape& bvh() const;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    Vector3 min_, max_;
    struct Bvh;
    mutable std::unique_ptr<Bvh> bvh_;
};

}  // namespace ss
