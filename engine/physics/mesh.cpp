/*
 * Turns vertex and index lists, given directly or read from JSON, into a checked triangle mesh
 * with bounds, and builds a Bullet tree for it on demand. Load reads the document, FromJson checks
 * its form, and the constructor checks the indices against the vertices, so both ways in meet the
 * same final checks. After that the geometry stays fixed, which lets bvh keep its result for the
 * life of the mesh.
 */
#include "engine/physics/mesh.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/physics/bullet.h"

namespace ss {

// Bullet's vertex array points into the two vectors, and the shape points to that array. Members
// are destroyed in reverse order, so each user goes before what it uses; keep this order.
struct Mesh::Bvh {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The parameters have been moved from once the body starts, so the checks must read the members.
Mesh::Mesh(std::vector<Vector3> vertices, std::vector<int> triangles, std::string_view label)
    : vertices_(std::move(vertices)), triangles_(std::move(triangles)) {
    std::string where(label);
    if (triangles_.empty()) throw ContentError(where + ": triangles: a mesh needs at least one triangle");
    if (triangles_.size() % 3 != 0)
        throw ContentError(where + ": triangles: " + std::to_string(triangles_.size()) +
                           " indices is not a whole number of triangles");
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] < 0 || static_cast<size_t>(triangles_[i]) >= vertices_.size())
            throw ContentError(where + ": triangles[" + std::to_string(i) + "]: index " +
                               std::to_string(triangles_[i]) + " is out of range (" +
                               std::to_string(vertices_.size()) + " vertices)");
    // The first vertex replaces both infinities. There is at least one, because the checks above
    // found a valid index. Vertices that no triangle uses count towards the bounds too.
    float inf = std::numeric_limits<float>::infinity();
    min_ = {inf, inf, inf};
    max_ = {-inf, -inf, -inf};
    for (Vector3 v : vertices_) {
        min_ = {std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z)};
        max_ = {std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z)};
    }
}

Mesh::~Mesh() = default;

std::shared_ptr<Mesh> Mesh::FromJson(const Json& doc, std::string_view label) {
    std::string where(label);
    if (!doc.is_object())
        throw ContentError(where + ": a mesh must be an object with \"vertices\" and \"triangles\"");
    for (auto& [key, value] : doc.items())
        if (key != "vertices" && key != "triangles")
            throw ContentError(where + ": unknown key \"" + key + "\"");
    auto vs = doc.find("vertices");
    auto ts = doc.find("triangles");
    if (vs == doc.end() || !vs->is_array())
        throw ContentError(where + ": \"vertices\" must be an array of [x, y, z]");
    if (ts == doc.end() || !ts->is_array())
        throw ContentError(where + ": \"triangles\" must be an array of indices");
    std::vector<Vector3> vertices;
    vertices.reserve(vs->size());
    for (size_t i = 0; i < vs->size(); ++i) {
        const Json& v = (*vs)[i];
        bool ok = v.is_array() && v.size() == 3;
        // The loop condition tests ok first, so an entry that is not an array of three is never
        // indexed.
        for (size_t k = 0; ok && k < 3; ++k) ok = v[k].is_number() && std::isfinite(v[k].get<double>());
        if (!ok) throw ContentError(where + ": vertices[" + std::to_string(i) + "]: expected [x, y, z]");
        vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    std::vector<int> triangles;
    triangles.reserve(ts->size());
    for (size_t i = 0; i < ts->size(); ++i) {
        const Json& t = (*ts)[i];
        if (!t.is_number_integer())
            throw ContentError(where + ": triangles[" + std::to_string(i) + "]: expected a vertex index");
        long long value = t.get<long long>();
        // The range of int is checked before narrowing, as 4294967296 would otherwise turn into a
        // valid-looking 0. The constructor compares with the vertex count.
        if (value < 0 || value > std::numeric_limits<int>::max())
            throw ContentError(where + ": triangles[" + std::to_string(i) + "]: index " +
                               std::to_string(value) + " is out of range (" +
                               std::to_string(vertices.size()) + " vertices)");
        triangles.push_back(static_cast<int>(value));
    }
    return std::make_shared<Mesh>(std::move(vertices), std::move(triangles), label);
}

std::shared_ptr<Mesh> Mesh::Load(const AssetDatabase::Request& request) {
    return FromJson(request.assets.ReadJson(request.contentPath), request.contentPath);
}

btBvhTriangleMeshShape& Mesh::bvh() const {
    if (!bvh_) {
        auto b = std::make_unique<Bvh>();
        b->vertices.reserve(vertices_.size() * 3);
        for (Vector3 v : vertices_) b->vertices.insert(b->vertices.end(), {v.x, v.y, v.z});
        b->indices = triangles_;
        // The strides are in bytes, one triangle or one vertex at a time. The vectors must be
        // filled before this and not resized after, since only their addresses are handed over.
        b->array = std::make_unique<btTriangleIndexVertexArray>(
            triangleCount(), b->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices_.size()), b->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        b->shape = std::make_unique<btBvhTriangleMeshShape>(b->array.get(), true, true);
        bvh_ = std::move(b);
    }
    return *bvh_->shape;
}

}  // namespace ss
