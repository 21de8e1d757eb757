/*
 * Keeps the GL buffers of meshes, made the first time a mesh is asked for. Get finds an entry by
 * the mesh's address and checks its weak reference, since a new mesh can take the address of a
 * released one. Upload filters the triangles, fills in normals, interleaves the vertices and
 * records the layout in a vertex array, so a draw needs just that array and the index count.
 * ReleaseUnused drops the entries of released meshes.
 */
#include "engine/gl/scene_mesh_cache.h"

#include <cstddef>
#include <vector>

namespace ss::gl {

SceneMeshCache::~SceneMeshCache() {
    for (auto& [key, e] : entries_) Free(e.gpu);
}

// A mesh without usable triangles keeps an entry with index count 0, so it is not examined again
// at each call. The returned pointer holds until that entry is erased; adding other meshes does
// not move it.
const GpuMesh* SceneMeshCache::Get(const std::shared_ptr<const RenderMesh>& mesh) {
    if (!mesh) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // A new mesh at the address of one that is gone gets its own upload.
        if (!it->second.source.expired()) return it->second.gpu.indexCount > 0 ? &it->second.gpu : nullptr;
        Free(it->second.gpu);
        entries_.erase(it);
    }
    Entry& e = entries_[mesh.get()];
    e.source = mesh;
    e.gpu = Upload(*mesh);
    return e.gpu.indexCount > 0 ? &e.gpu : nullptr;
}

void SceneMeshCache::ReleaseUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

GpuMesh SceneMeshCache::Upload(const RenderMesh& mesh) {
    GpuMesh g;
    const size_t n = mesh.vertices.size();
    std::vector<uint32_t> indices;
    indices.reserve(mesh.triangles.size());
    // Triangles naming a vertex that does not exist are dropped rather than read out of bounds.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        if (mesh.triangles[t] < n && mesh.triangles[t + 1] < n && mesh.triangles[t + 2] < n)
            indices.insert(indices.end(), {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]});
    // No GL object has been made yet, so the zeroed result has nothing to free.
    if (indices.empty()) return g;

    // Normals the file leaves out (or zero) are rebuilt from the faces around each vertex.
    std::vector<Vector3> normals(n);
    bool missing = mesh.normals.size() != n;
    for (size_t i = 0; i < n && !missing; ++i) {
        normals[i] = mesh.normals[i];
        missing = normals[i].sqrMagnitude() < 1e-12f;
    }
    if (missing) {
        std::vector<Vector3> faces(n);
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vector3 &a = mesh.vertices[indices[t]], &b = mesh.vertices[indices[t + 1]],
                          &c = mesh.vertices[indices[t + 2]];
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // large faces weigh more in a vertex's normal than small ones.
            Vector3 f = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) faces[indices[t + k]] += f;
        }
        for (size_t i = 0; i < n; ++i)
            if (mesh.normals.size() != n || mesh.normals[i].sqrMagnitude() < 1e-12f)
                normals[i] = faces[i].normalized();
    }

    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.vertices[i];
        // Vertices beyond the end of the uv list get (0, 0).
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
        data.insert(data.end(), {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
    }

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers this binding, so it must be bound at this point; draws then find
    // their indices without binding the buffer themselves.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // Both lists must match the vertex count, since they are read with the vertex index. Otherwise
    // skinVbo stays 0 and the mesh counts as unskinned.
    if (mesh.skin && mesh.boneIndices.size() == n && mesh.boneWeights.size() == n) {
        struct SkinVertex {
            uint16_t bones[4];
            float weights[4];
        };
        // One entry takes 24 bytes: 8 for the bone indices, then 16 for the weights, which start
        // at offset 8.
        std::vector<SkinVertex> skin(n);
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) {
                // A bone the palette cannot hold counts as the first one.
                const uint16_t b = mesh.boneIndices[i][static_cast<size_t>(k)];
                skin[i].bones[k] = b < mesh.skin->joints.size() ? b : 0;
                skin[i].weights[k] = mesh.boneWeights[i][static_cast<size_t>(k)];
            }
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(SkinVertex)), skin.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, sizeof(SkinVertex), nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<const void*>(offsetof(SkinVertex, weights)));
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    return g;
}

void SceneMeshCache::Free(GpuMesh& g) {
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.skinVbo) glDeleteBuffers(1, &g.skinVbo);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    // Clearing the names makes a second Free of the same struct do nothing.
    g = {};
}

}  // namespace ss::gl
