#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace ss {

class AssetDatabase;
class Texture;
struct ModelNode;

struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 min() const { return center - size * 0.5f; }
    Vector3 max() const { return center + size * 0.5f; }
};

// How a mesh follows a skeleton: the joint each bone index names (a node of the model it came
// from, found by path below the renderer's root bone) and the inverse of the joint's rest
// placement relative to the model's root (column-major 4x4).
struct MeshSkin {
    std::shared_ptr<const std::vector<ModelNode>> nodes;
    std::vector<int> joints;  // node index for each bone
    std::vector<std::array<float, 16>> inverseBind;
};

// What renderers draw (the physics module has its own collision mesh asset, ss::Mesh).
// Triangles with per-vertex normals and texture coordinates, in the object's own space. A triangle
// (a, b, c) faces the side that Cross(b - a, c - a) points to, as in OBJ files.
class RenderMesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three vertex indices a triangle
    Bounds bounds;
    // Skinned meshes: up to four bones a vertex, weights summing to 1.
    std::vector<std::array<uint16_t, 4>> boneIndices;
    std::vector<std::array<float, 4>> boneWeights;
    std::shared_ptr<const MeshSkin> skin;
    // The model's own base colour and picture, used where the renderer's material has none.
    Color baseColor = Color::white();
    std::shared_ptr<Texture> baseColorTexture;

    void RecalculateBounds();

    // The built-in shapes: "cube" (1 on a side), "sphere" (diameter 1), "capsule" and "cylinder"
    // (height 2, diameter 1), "plane" (10 x 10, facing up), "quad" (1 x 1, facing -Z).
    // Null for any other name. They are made once and shared, so they are read-only.
    static std::shared_ptr<const RenderMesh> Primitive(std::string_view name);
    static bool IsPrimitiveName(std::string_view name);
};

// Loads Wavefront OBJ files (v, vt, vn, f; polygons are fanned into triangles) as RenderMesh assets.
void RegisterMeshLoader(AssetDatabase& assets);
std::shared_ptr<RenderMesh> ParseObj(std::string_view text, std::string_view label);

// A mesh field: a primitive name or a mesh asset path.
struct MeshSource {
    std::string name;  // as written in content
    std::shared_ptr<const RenderMesh> mesh;
    explicit operator bool() const { return mesh != nullptr; }
};

template <>
struct FieldTraits<MeshSource> {
    static void FromJson(MeshSource& v, const Json& j, FieldContext& ctx);
    static Json ToJson(const MeshSource& v, FieldContext&) { return v.mesh ? Json(v.name) : Json(nullptr); }
};

}  // namespace ss
