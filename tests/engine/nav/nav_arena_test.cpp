// Path quality on bench/arena's level: a faster bake must still find every path, and of about the
// same length as the bake it replaced (lengths recorded from that bake).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "bench/arena/arena_level.h"
#include "engine/nav/nav_digest.h"
#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/nav_test_tiles.h"

namespace ss {
namespace {

struct ArenaPath {
    const char* what;
    Vector3 from, to;
    float length;  // metres, as the earlier bake's paths went
};

// Crates stand at x = -45 + 12 i, z = -45 + 18 j (2 m wide); the tiles' seams lie at x, z = -24.4, 1.2
// and 26.8.
const ArenaPath kPaths[] = {
    {"corner to corner", {-48, 0, -48}, {48, 0, 48}, 137.780f},
    {"the other diagonal", {-48, 0, 48}, {48, 0, -48}, 137.689f},
    {"along the first row of crates", {-49, 0, -45}, {49, 0, -45}, 98.968f},
    {"along the first column of crates", {-45, 0, -49}, {-45, 0, 49}, 98.727f},
    {"along a column across two seams", {27, 0, -49}, {27, 0, 49}, 98.478f},
    {"around a corner crate", {-47.5f, 0, -45}, {-42.5f, 0, -45}, 6.315f},
    {"around a crate in the middle", {0.5f, 0, -9}, {5.5f, 0, -9}, 6.629f},
    {"around a crate on a seam", {24.5f, 0, 27}, {29.5f, 0, 27}, 6.255f},
    {"corner to corner of a crate", {-35, 0, -29}, {-31, 0, -25}, 7.013f},
    {"between two rows", {-49, 0, 0}, {49, 0, 0}, 101.060f},
    {"along the far edge", {-49, 0, 49}, {49, 0, 49}, 98.100f},
    {"across the rows, slanted", {-40, 0, -49}, {44, 0, 33}, 117.583f},
};

TEST(NavArena, EveryPathIsFoundAndAsLongAsBefore) {
    NavBakeResult r = BakeNavMesh(arena::LevelGeometry(), {}, 1);
    NavMesh& mesh = navtest::Baked(r);
    const bool print = std::getenv("SS_PRINT_ARENA_PATHS") != nullptr;
    std::vector<Vector3> corners;
    for (const ArenaPath& p : kPaths) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(mesh.CalculatePath(p.from, p.to, corners), NavPathStatus::Complete);
        // To the goal itself (the mesh lies a cell height over the floor).
        EXPECT_LT(Vector3::Distance({corners.back().x, 0, corners.back().z}, p.to), 0.05f);
        const float length = PathLength(p.from, corners);
        if (print) std::printf("%s: %.3f m, %zu corners\n", p.what, length, corners.size());
        EXPECT_NEAR(length, p.length, p.length * 0.01f);
    }
}

// The bake's own stages stand in for Recast's with the same results: the arena's tiles are the very
// bytes Recast's stages baked.
TEST(NavArena, TilesAreTheBytesRecastsStagesBaked) {
    NavBakeResult r = BakeNavMesh(arena::LevelGeometry(), {}, 1);
    Sha256 digest;
    for (const std::vector<unsigned char>& tile : navtest::TileBytes(navtest::Baked(r)))
        digest.Update(tile.data(), tile.size());
    EXPECT_EQ(Hex(digest.Finish()), "8a3271f5dcd92869b0de6e26ee2568f3cbddcb76a677ab4bc6f1d5b09b77b2a2");
}

}  // namespace
}  // namespace ss
