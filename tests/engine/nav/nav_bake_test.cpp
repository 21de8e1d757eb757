#include <gtest/gtest.h>

#include <cstring>

#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/nav_test_tiles.h"

namespace ss {
namespace {

using navtest::Baked;
using navtest::TileBytes;

// A 20 x 20 m floor, top at y = 0.
NavGeometry Floor() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {20, 1, 20});
    return g;
}

TEST(NavBake, PathGoesAroundAnObstacle) {
    NavGeometry g = Floor();
    g.AddBox({0, 1, 0}, {8, 2, 1});  // a wall across the middle, too tall to climb
    NavBakeResult r = BakeNavMesh(g, {});
    NavMesh& mesh = Baked(r);
    EXPECT_GT(mesh.polyCount(), 1);

    std::vector<Vector3> corners;
    const Vector3 from{0, 0, -5}, to{0, 0, 5};
    ASSERT_EQ(mesh.CalculatePath(from, to, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(Vector3::Distance(corners.back(), to), 0, 0.2f);
    // Around the end of the wall (4 m + the agent's radius), not through it.
    float widest = 0;
    for (const Vector3& c : corners) widest = std::max(widest, std::fabs(c.x));
    EXPECT_GE(widest, 4.3f);
    EXPECT_GT(PathLength(from, corners), 2 * std::sqrt(4.4f * 4.4f + 25.0f) - 0.2f);
}

TEST(NavBake, LongLevelsJoinAcrossTiles) {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {80, 1, 6});  // several tiles long
    g.AddBox({-14.4f, 1, 0}, {1, 2, 2});  // a pillar on the first seam
    NavBakeResult r = BakeNavMesh(g, {});
    NavMesh& mesh = Baked(r);
    std::vector<Vector3> corners;
    ASSERT_EQ(mesh.CalculatePath({-38, 0, 0}, {38, 0, 0}, corners), NavPathStatus::Complete);
    EXPECT_NEAR(corners.back().x, 38, 0.2f);
    EXPECT_LT(PathLength({-38, 0, 0}, corners), 78.0f);
}

TEST(NavBake, KeepsAgentRadiusFromWalls) {
    NavGeometry g = Floor();
    g.AddBox({0, 1, 0}, {2, 2, 2});
    for (float radius : {0.4f, 1.0f}) {
        NavBakeSettings s;
        s.agentRadius = radius;
        NavBakeResult r = BakeNavMesh(g, s);
        NavMesh& mesh = Baked(r);
        Vector3 onMesh;
        // The centre of the box is 1 m from its faces; the mesh stops `radius` short of them.
        ASSERT_TRUE(mesh.SamplePosition({0, 0, 0}, 4, onMesh));
        float fromFace = std::max(std::fabs(onMesh.x), std::fabs(onMesh.z)) - 1.0f;
        EXPECT_NEAR(fromFace, radius, s.cellSize + 0.01f) << "radius " << radius;
        // The floor's outer edge is eroded too.
        ASSERT_TRUE(mesh.SamplePosition({10, 0, 5}, 3, onMesh));
        EXPECT_NEAR(10 - onMesh.x, radius, s.cellSize + 0.01f) << "radius " << radius;
    }
}

TEST(NavBake, StepsUpToTheClimbHeight) {
    struct Case {
        float step;
        NavPathStatus expected;
    };
    for (Case c : {Case{0.3f, NavPathStatus::Complete}, Case{0.8f, NavPathStatus::Partial}}) {
        NavGeometry g = Floor();
        g.AddBox({5, c.step / 2, 0}, {6, c.step, 6});  // a platform on the floor
        NavBakeResult r = BakeNavMesh(g, {});
        NavMesh& mesh = Baked(r);
        std::vector<Vector3> corners;
        EXPECT_EQ(mesh.CalculatePath({-5, 0, 0}, {5, c.step, 0}, corners), c.expected) << "step " << c.step;
    }
}

TEST(NavBake, NothingWalkableIsAnError) {
    NavGeometry steep;  // a 60 degree ramp
    steep.AddBox({0, 0, 0}, {10, 0.2f, 10}, Quaternion::Euler(60, 0, 0));
    NavGeometry badIndex = Floor();
    badIndex.triangles.push_back(0);
    badIndex.triangles.push_back(1);
    badIndex.triangles.push_back(99);
    NavGeometry notFinite = Floor();
    notFinite.vertices[3].y = NAN;
    NavGeometry huge;
    huge.AddBox({0, -0.5f, 0}, {2000, 1, 2000});

    struct Case {
        const char* name;
        NavGeometry geometry;
        NavBakeSettings settings;
        const char* message;
    };
    NavBakeSettings zeroCell;
    zeroCell.cellSize = 0;
    const Case cases[] = {
        {"empty", NavGeometry{}, {}, "no walkable geometry"},
        {"too steep", steep, {}, "no walkable geometry"},
        {"bad index", badIndex, {}, "uses vertex 99"},
        {"not finite", notFinite, {}, "vertex 3 is not a finite point"},
        {"too large", huge, {}, "use a larger cellSize"},
        {"zero cell", Floor(), zeroCell, "cell sizes"},
    };
    for (const Case& c : cases) {
        NavBakeResult r = BakeNavMesh(c.geometry, c.settings);
        EXPECT_FALSE(r.mesh) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(NavBake, SamplePositionHonoursMaxDistance) {
    NavGeometry g = Floor();
    NavBakeResult r = BakeNavMesh(g, {});
    NavMesh& mesh = Baked(r);
    Vector3 out;
    EXPECT_TRUE(mesh.SamplePosition({1, 0.5f, 1}, 1, out));
    EXPECT_NEAR(out.y, 0, 0.15f);
    EXPECT_FALSE(mesh.SamplePosition({1, 3, 1}, 1, out));   // 3 m above the floor
    EXPECT_FALSE(mesh.SamplePosition({30, 0, 0}, 5, out));  // off the floor's side
    std::vector<Vector3> corners{{1, 2, 3}};
    EXPECT_EQ(mesh.CalculatePath({0, 0, 0}, {50, 0, 0}, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
}

TEST(NavBake, NearestPointsAskedAgainGetTheFirstAnswer) {
    NavBakeResult r = BakeNavMesh(Floor(), {});
    NavMesh& mesh = Baked(r);
    std::unique_ptr<NavMesh> fresh = mesh.Clone();
    // Each query on a new copy (which has answered nothing), and again on the mesh, which keeps its
    // last few answers: the same point with other extents, misses, and more points than it keeps.
    struct Query {
        Vector3 point, extents;
    };
    const Query queries[] = {
        {{1, 3, 1}, {1, 1, 1}},  {{1, 3, 1}, {4, 4, 4}},  {{1, 3, 1}, {1, 1, 1}},  {{30, 0, 0}, {2, 4, 2}},
        {{2, 0, 2}, {2, 4, 2}},  {{3, 0, -4}, {2, 4, 2}}, {{-5, 0, 5}, {2, 4, 2}}, {{1, 3, 1}, {4, 4, 4}},
        {{30, 0, 0}, {2, 4, 2}}, {{2, 0, 2}, {2, 4, 2}},  {{1, 3, 1}, {1, 1, 1}},
    };
    int i = 0;
    for (const Query& q : queries) {
        SCOPED_TRACE(i++);
        dtPolyRef want = 7, got = 7;
        Vector3 wantAt{9, 9, 9}, gotAt{9, 9, 9};
        const bool wantFound = fresh->FindNearest(q.point, q.extents, want, wantAt);
        fresh = mesh.Clone();
        const bool found = mesh.FindNearest(q.point, q.extents, got, gotAt);
        EXPECT_EQ(found, wantFound);
        EXPECT_EQ(got, want);
        EXPECT_EQ(std::memcmp(&gotAt, &wantAt, sizeof gotAt), 0);
    }
    Vector3 at;
    dtPolyRef ref;
    EXPECT_FALSE(mesh.FindNearest({1, 3, 1}, {1, 1, 1}, ref, at));  // 3 m above the floor
    EXPECT_TRUE(mesh.FindNearest({1, 3, 1}, {4, 4, 4}, ref, at));
}

TEST(NavBake, TheCacheHandsOutCopiesOfEarlierBakesOfTheSameInput) {
    NavGeometry g = Floor();
    g.AddBox({0, 1, 0}, {8, 2, 1});
    NavBakeCache cache;
    NavBakeResult first = cache.Bake(g, {});
    NavBakeResult again = cache.Bake(g, {});
    EXPECT_EQ(cache.hits(), 1u);
    NavMesh& a = Baked(first);
    NavMesh& b = Baked(again);
    EXPECT_NE(&a.detour(), &b.detour());  // each surface owns its own
    EXPECT_EQ(a.polyCount(), b.polyCount());
    std::vector<Vector3> pa, pb;
    ASSERT_EQ(a.CalculatePath({0, 0, -5}, {0, 0, 5}, pa), NavPathStatus::Complete);
    ASSERT_EQ(b.CalculatePath({0, 0, -5}, {0, 0, 5}, pb), NavPathStatus::Complete);
    EXPECT_EQ(pa, pb);
    first.mesh.reset();  // the copy outlives the first mesh
    ASSERT_EQ(b.CalculatePath({0, 0, 5}, {0, 0, -5}, pb), NavPathStatus::Complete);

    // Any change of geometry or settings is a new bake: the wall moved, or a wider agent.
    NavGeometry moved = Floor();
    moved.AddBox({1, 1, 0}, {8, 2, 1});
    NavBakeSettings wide;
    wide.agentRadius = 1.0f;
    NavBakeResult m = cache.Bake(moved, {});
    Baked(m);
    EXPECT_EQ(cache.hits(), 1u);
    NavBakeResult w = cache.Bake(g, wide);
    Baked(w);
    EXPECT_EQ(cache.hits(), 1u);
    NavBakeResult back = cache.Bake(g, {});  // the first input, still kept
    Baked(back);
    EXPECT_EQ(cache.hits(), 2u);
}

TEST(NavBake, TilesBakedBeforeAreReusedAndTheMeshIsTheSameAsAFreshBake) {
    // 60 m at 0.2 m cells: 3 x 3 tiles. A second level adds a crate in one corner.
    NavGeometry level;
    level.AddBox({0, -0.5f, 0}, {60, 1, 60});
    level.AddBox({-20, 1, -20}, {3, 2, 3});
    NavGeometry other = level;
    other.AddBox({22, 1, 22}, {3, 2, 3});

    NavTileCache tiles;
    NavBakeResult first = BakeNavMesh(level, {}, 0, &tiles);
    Baked(first);
    EXPECT_EQ(tiles.hits(), 0u);
    const size_t kept = tiles.size();
    EXPECT_EQ(kept, 9u);
    NavBakeResult reused = BakeNavMesh(other, {}, 0, &tiles);
    NavBakeResult fresh = BakeNavMesh(other, {});
    // Only the corner tile (and the neighbours whose border reaches the crate) bake again.
    EXPECT_GE(tiles.hits(), 5u);
    EXPECT_LT(tiles.hits(), 9u);
    EXPECT_EQ(TileBytes(Baked(reused)), TileBytes(Baked(fresh)));
    std::vector<Vector3> a, b;
    ASSERT_EQ(Baked(reused).CalculatePath({-25, 0, 25}, {25, 0, 18}, a), NavPathStatus::Complete);
    ASSERT_EQ(Baked(fresh).CalculatePath({-25, 0, 25}, {25, 0, 18}, b), NavPathStatus::Complete);
    EXPECT_EQ(a, b);

    // Other settings make other tiles, even from the same triangles.
    NavBakeSettings wide;
    wide.agentRadius = 0.8f;
    const size_t hits = tiles.hits();
    NavBakeResult w = BakeNavMesh(level, wide, 0, &tiles);
    NavBakeResult wFresh = BakeNavMesh(level, wide);
    EXPECT_EQ(TileBytes(Baked(w)), TileBytes(Baked(wFresh)));
    EXPECT_EQ(tiles.hits(), hits);
}

}  // namespace
}  // namespace ss
