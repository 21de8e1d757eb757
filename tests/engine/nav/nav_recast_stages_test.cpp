// The bake's own stages against Recast's functions they stand in for, on heightfields made to hit
// both the one-span shortcuts and the general cases: they must leave every span's area the same.
#include "engine/nav/nav_recast_stages.h"

#include <Recast.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace ss {
namespace {

// Runs each navstage function and Recast's counterpart on the same input and asserts equal
// results. RandomSpans makes columns from a seed, Build turns them into a heightfield, and Areas
// and Spans flatten the linked lists into vectors gtest can compare. Stages that rewrite their
// input get two identical fields, one per implementation, while the compact builders read one
// shared field. Seeds are fixed and traced, so a failing field can be made again.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
// Recast allocates these with its own allocator, so they must go back through its matching free
// function and not through delete.
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldFree>;
using Compact = std::unique_ptr<rcCompactHeightfield, CompactFree>;

// One solid span of column (x, y), its bounds counted in height cells. Build narrows the bounds to
// unsigned short, so they must not be negative.
struct Span {
    int x, y, smin, smax, area;
};

// A floor at height 10 with, per kind: raised and sunken patches (steps within and beyond the climb
// of 4), lone spans overhead (their gap under them about the walkable height), holes, columns of two or three
// spans (low ceilings and floors over floors), unwalkable spans, and the field's edges.
std::vector<Span> RandomSpans(unsigned seed, int w, int h) {
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, for n above zero. A plain modulo on mt19937 draws the same sequence with
    // any standard library, so a seed names one field everywhere.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<int> floor(static_cast<size_t>(w * h), 10);
    for (int patch = 0; patch < 6; ++patch) {
        const int x0 = pick(w), y0 = pick(h), pw = 1 + pick(6), ph = 1 + pick(6);
        // Up by 0 to 4 or down by 0 to 14. Patches overlap and their steps add up, so two raised
        // by 4 put a floor of 10 at 18.
        const int step = pick(2) ? pick(5) : -pick(15);
        for (int y = y0; y < std::min(h, y0 + ph); ++y)
            for (int x = x0; x < std::min(w, x0 + pw); ++x) floor[static_cast<size_t>(x + y * w)] += step;
    }
    std::vector<Span> spans;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (pick(25) == 0) continue;  // a hole
            int top = floor[static_cast<size_t>(x + y * w)];
            // Overlapping sunken patches can take a floor below zero; a top of at least 3 keeps
            // smin, two lower, at 1 or more.
            top = std::max(top, 3);
            // Over neighbours at 10, the lifted top lies at 24 to 35 and its underside at 22 to
            // 33: a gap of 12 to 23, on both sides of the walkable 18.
            if (pick(15) == 0) top += 14 + pick(12);  // a ledge overhead, nothing under it
            spans.push_back({x, y, top - 2, top, pick(30) == 0 ? RC_NULL_AREA : RC_WALKABLE_AREA});
            if (pick(12) == 0) {  // something over it: a low ceiling or a second floor
                // Headroom of 3 to 32, again on both sides of 18, and never so small that the two
                // spans touch and merge.
                const int gap = 3 + pick(30);
                spans.push_back({x, y, top + gap, top + gap + 1 + pick(3), RC_WALKABLE_AREA});
                // The second span ends at most at top + gap + 3, which leaves at least 37 clear
                // below this one.
                if (pick(3) == 0) spans.push_back({x, y, top + gap + 40, top + gap + 41, RC_WALKABLE_AREA});
            }
        }
    }
    return spans;
}

// Makes a field of 1 m cells, 0.1 m high. The size must be the one given to RandomSpans, since x
// and y index its columns. Equal arguments give equal fields, which the tests that need two copies
// rely on.
Heightfield Build(const std::vector<Span>& spans, int w, int h) {
    Heightfield hf(rcAllocHeightfield());
    const float bmin[3] = {0, 0, 0}, bmax[3] = {static_cast<float>(w), 100, static_cast<float>(h)};
    rcContext ctx(false);
    EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, 1, 0.1f));
    for (const Span& s : spans)
        EXPECT_TRUE(rcAddSpan(&ctx, *hf, s.x, s.y, static_cast<unsigned short>(s.smin),
                              static_cast<unsigned short>(s.smax), static_cast<unsigned char>(s.area), 1));
    return hf;
}

// Lists areas column by column, bottom span first. Both fields compared come from the same spans,
// so equal positions mean the same span.
std::vector<int> Areas(const rcHeightfield& hf) {
    std::vector<int> out;
    for (int i = 0; i < hf.width * hf.height; ++i)
        for (const rcSpan* s = hf.spans[i]; s; s = s->next) out.push_back(static_cast<int>(s->area));
    return out;
}

// In height cells. The ranges in RandomSpans are chosen around these two values, so changing one
// means changing the other.
constexpr int kWalkableHeight = 18, kWalkableClimb = 4;

// Every column's spans: bounds and area.
std::vector<std::array<int, 3>> Spans(const rcHeightfield& hf) {
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < hf.width * hf.height; ++i) {
        for (const rcSpan* s = hf.spans[i]; s; s = s->next)
            out.push_back({static_cast<int>(s->smin), static_cast<int>(s->smax), static_cast<int>(s->area)});
        // Without a marker, columns {a}, {b, c} and {a, b}, {c} would flatten to the same list.
        // Span bounds are unsigned, so -1 cannot be a real one.
        out.push_back({-1, -1, -1});  // the column's end
    }
    return out;
}

TEST(NavRecastStages, RasterisingGivesRecastsSpans) {
    // Triangles over a 30 x 20 field of 0.5 m cells from (2, 0, -3): level ones (floors, some with
    // corners on cell lines, on the field's edges or past them, some sliver thin), sloped and
    // vertical ones, overlapping so spans merge.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto onLine = [&](float v, float origin) {  // half the time snapped to a cell line
            // Cell lines are counted from the field's corner: with origin 2, 3.3 is 2.6 cells in,
            // rounds to 3 and becomes 3.5.
            return rng() % 2 ? origin + std::round((v - origin) / 0.5f) * 0.5f : v;
        };
        std::vector<float> verts;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        for (int t = 0; t < 12; ++t) {
            const int kind = static_cast<int>(rng() % 4);  // 0, 1: level, 2: sloped, 3: vertical
            // Two times in three a quarter metre step, so that triangles share heights; otherwise
            // the height may fall outside the field's 0 to 10.
            const float y = rng() % 3 ? std::round(uniform(0, 8) * 4) / 4 : uniform(-1, 12);
            float cx = uniform(-2, 19), cz = uniform(-6, 9),
                  size = rng() % 4 ? uniform(0.2f, 12) : uniform(0.01f, 0.3f);
            for (int k = 0; k < 3; ++k) {
                float x = onLine(cx + uniform(-size, size), 2), z = onLine(cz + uniform(-size, size), -3);
                float vy = y;
                if (kind == 2) vy += uniform(-2, 2);
                // Corners (cx, y), (cx + size, y) and (cx, y + size) at a single z, so the
                // triangle has no area seen from above.
                if (kind == 3) {
                    x = cx + (k == 2 ? 0 : static_cast<float>(k) * size);
                    z = cz;
                    vy = y + (k == 2 ? size : 0);
                }
                verts.insert(verts.end(), {x, vy, z});
                tris.push_back(static_cast<int>(verts.size() / 3) - 1);
            }
            // With walkable and unwalkable triangles overlapping, the comparison also covers which
            // area a merged span keeps, which Recast decides by how close the tops are.
            areas.push_back(rng() % 3 ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
        const float bmin[3] = {2, 0, -3}, bmax[3] = {17, 10, 7};
        rcContext ctx(false);
        Heightfield theirs(rcAllocHeightfield()), ours(rcAllocHeightfield());
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *theirs, 30, 20, bmin, bmax, 0.5f, 0.1f));
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *ours, 30, 20, bmin, bmax, 0.5f, 0.1f));
        const int n = static_cast<int>(areas.size());
        ASSERT_TRUE(rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                         areas.data(), n, *theirs, kWalkableClimb));
        ASSERT_TRUE(navstage::RasterizeTriangles(&ctx, verts.data(), tris.data(), areas.data(), n, *ours,
                                                 kWalkableClimb));
        ASSERT_EQ(Spans(*ours), Spans(*theirs));
    }
}

TEST(NavRecastStages, LedgeFilterMarksTheSameSpansAsRecast) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Widths 8 to 44 and heights 5 to 47. The cycles of 5 and 7 share no factor, so 40 seeds
        // meet all 35 shapes.
        const int w = 8 + static_cast<int>(seed % 5) * 9, h = 5 + static_cast<int>(seed % 7) * 7;
        const std::vector<Span> spans = RandomSpans(seed, w, h);
        // The filter rewrites areas in place, so each implementation needs its own copy.
        Heightfield theirs = Build(spans, w, h), ours = Build(spans, w, h);
        rcContext ctx(false);
        rcFilterLedgeSpans(&ctx, kWalkableHeight, kWalkableClimb, *theirs);
        navstage::FilterLedgeSpans(kWalkableHeight, kWalkableClimb, *ours);
        ASSERT_EQ(Areas(*ours), Areas(*theirs));
    }
}

// Every field of the compact heightfield, its arrays included.
void ExpectSameCompact(const rcCompactHeightfield& a, const rcCompactHeightfield& b) {
    // These bound the loops below, so a mismatch has to stop here. An ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.spanCount, b.spanCount);
    EXPECT_EQ(a.walkableHeight, b.walkableHeight);
    EXPECT_EQ(a.walkableClimb, b.walkableClimb);
    EXPECT_EQ(a.borderSize, b.borderSize);
    EXPECT_EQ(a.maxDistance, b.maxDistance);
    EXPECT_EQ(a.maxRegions, b.maxRegions);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.bmin[k], b.bmin[k]);
        EXPECT_EQ(a.bmax[k], b.bmax[k]);
    }
    EXPECT_EQ(a.cs, b.cs);
    EXPECT_EQ(a.ch, b.ch);
    // Only whether the array exists is compared; the addresses of two allocations would differ
    // anyway.
    EXPECT_EQ(a.dist == nullptr, b.dist == nullptr);
    for (int i = 0; i < a.width * a.height; ++i) {
        ASSERT_EQ(a.cells[i].index, b.cells[i].index) << "cell " << i;
        ASSERT_EQ(a.cells[i].count, b.cells[i].count) << "cell " << i;
    }
    for (int i = 0; i < a.spanCount; ++i) {
        ASSERT_EQ(a.spans[i].y, b.spans[i].y) << "span " << i;
        ASSERT_EQ(a.spans[i].h, b.spans[i].h) << "span " << i;
        ASSERT_EQ(a.spans[i].con, b.spans[i].con) << "span " << i;
        ASSERT_EQ(a.spans[i].reg, b.spans[i].reg) << "span " << i;
        ASSERT_EQ(a.areas[i], b.areas[i]) << "span " << i;
    }
}

TEST(NavRecastStages, CompactHeightfieldIsRecastsToTheByte) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const int w = 7 + static_cast<int>(seed % 6) * 8, h = 9 + static_cast<int>(seed % 5) * 6;
        Heightfield hf = Build(RandomSpans(seed * 104729, w, h), w, h);
        rcContext ctx(false);
        // A climb of 0 links only floors of equal height, while 40 is more than the highest single
        // lift of 25, leaving more links to be decided by headroom.
        for (int climb : {0, kWalkableClimb, 40}) {
            Compact theirs(rcAllocCompactHeightfield()), ours(rcAllocCompactHeightfield());
            ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, kWalkableHeight, climb, *hf, *theirs));
            ASSERT_TRUE(navstage::BuildCompactHeightfield(&ctx, kWalkableHeight, climb, *hf, *ours));
            ExpectSameCompact(*ours, *theirs);
        }
    }
}

TEST(NavRecastStages, ErosionMarksTheSameSpansAsRecastForEveryRadius) {
    // Recast counts distance as 2 per straight cell and erases below twice the radius. At radius 2
    // the limit is 4: a border span (0) and the next (2) go, the third (4) stays. Radius 0 erases
    // nothing.
    for (int radius : {0, 1, 2, 3, 5}) {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " seed " << seed);
            const int w = 10 + static_cast<int>(seed % 4) * 11, h = 6 + static_cast<int>(seed % 6) * 8;
            std::vector<Span> spans = RandomSpans(seed * 7919, w, h);
            // Half the fields with one span a column: the shortcut for radius 2 takes those.
            if (seed % 2 == 0)
                std::erase_if(spans, [&](const Span& s) {
                    return std::any_of(spans.begin(), spans.end(), [&](const Span& o) {
                        return o.x == s.x && o.y == s.y && o.smin < s.smin;
                    });
                });
            Heightfield hf = Build(spans, w, h);
            rcContext ctx(false);
            Compact theirs(rcAllocCompactHeightfield()), ours(rcAllocCompactHeightfield());
            // Recast builds both copies, so a difference at the end can only come from the
            // erosion.
            ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, kWalkableHeight, kWalkableClimb, *hf, *theirs));
            ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, kWalkableHeight, kWalkableClimb, *hf, *ours));
            ASSERT_TRUE(rcErodeWalkableArea(&ctx, radius, *theirs));
            navstage::ErodeWalkableArea(radius, *ours);
            ASSERT_EQ(std::vector<unsigned char>(ours->areas, ours->areas + ours->spanCount),
                      std::vector<unsigned char>(theirs->areas, theirs->areas + theirs->spanCount));
        }
    }
}

}  // namespace
}  // namespace ss
