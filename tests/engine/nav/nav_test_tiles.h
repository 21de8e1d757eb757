#pragma once
// The navmesh bake tests' common reads of a bake: the mesh it made, and the bytes of its tiles.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace ss::navtest {

// The bake's mesh; a failed bake fails the test and stops it.
inline NavMesh& Baked(NavBakeResult& r) {
    EXPECT_TRUE(r.mesh) << r.error;
    if (!r.mesh) throw std::runtime_error("bake failed: " + r.error);
    return *r.mesh;
}

// The bytes of every tile, in the order the mesh holds them.
inline std::vector<std::vector<unsigned char>> TileBytes(const NavMesh& mesh) {
    std::vector<std::vector<unsigned char>> out;
    const dtNavMesh& m = mesh.detour();
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header && t->data) out.emplace_back(t->data, t->data + t->dataSize);
    }
    return out;
}

}  // namespace ss::navtest
