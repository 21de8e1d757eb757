#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace ss::gl {

// A mesh uploaded to GL: interleaved position, normal, uv (8 floats a vertex) and 32-bit indices.
// Skinned meshes add a second buffer: four bone indices (16-bit) and four weights a vertex.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
    GLsizei indexCount = 0;
    bool skinned() const { return skinVbo != 0; }
};

// GL buffers per mesh asset, uploaded on first draw and released once the asset is gone. Needs the
// GL context that was current when they were made.
class SceneMeshCache {
public:
    SceneMeshCache() = default;
    ~SceneMeshCache();
    SceneMeshCache(const SceneMeshCache&) = delete;
    SceneMeshCache& operator=(const SceneMeshCache&) = delete;

    // The mesh's buffers; null for a mesh without triangles.
    const GpuMesh* Get(const std::shared_ptr<const RenderMesh>& mesh);
    // Frees the buffers of meshes nothing holds any more.
    void ReleaseUnused();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const RenderMesh> source;
        GpuMesh gpu;
    };
    static GpuMesh Upload(const RenderMesh& mesh);
    static void Free(GpuMesh& gpu);
    std::unordered_map<const RenderMesh*, Entry> entries_;
};

}  // namespace ss::gl
