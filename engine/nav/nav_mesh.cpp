/*
 * Bakes triangles into a tiled Detour mesh, answers nearest-point and path queries on it, and
 * caches finished bakes. BakeNavMesh checks its input, splits the level into tiles, takes what it
 * can from the memory cache or the shipped tiles, runs BuildTile on a few threads for the rest,
 * and adds the results to one dtNavMesh in index order. NavBakeCache sits above it: it compares
 * whole levels first, then passes its tile cache down. A failed bake comes back as a null mesh
 * with a message. The caches are used from the calling thread alone, and NavMesh's const queries
 * write a small memo, so one mesh must not be queried from two threads at once.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "engine/core/diagnostics.h"
#include "engine/nav/nav_recast_stages.h"

namespace ss {

namespace {

// Detour walks polygons whose flags meet the filter; every baked polygon is plain ground.
constexpr unsigned short kWalkFlag = 1;
// A longer route is cut off here, and CalculatePath then reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 512;
// Size of the search's node pool; a search that runs out of nodes ends in a partial path.
constexpr int kQueryNodes = 4096;
// Tiles of 25.6 m at the default cell size; up to 64 x 64 of them.
constexpr int kTileCells = 128;
constexpr int kMaxTiles = 4096;
constexpr int kMaxBakeThreads = 8;

// Recast's own free functions end in the RecastFree hook below. A plain delete would bypass it and
// hand arena memory to the heap.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// Tile data comes from Detour's allocator, which the Recast hooks do not touch, so a finished tile
// outlives the arena that served its bake.
struct DetourDataDeleter {
    void operator()(unsigned char* p) const { dtFree(p); }
};

// Keeps Recast's own error lines so a failed bake says what went wrong inside it.
class BakeContext : public rcContext {
public:
    // Logging must be on for doLog to be called at all; the timers are not read here.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Recast allocates and frees its working buffers many times over in every tile. A bake thread serves
// them from blocks it keeps and rewinds after each tile, so after the first tile they come without
// the allocator's bookkeeping or fresh pages. Outside a tile's bake Recast allocates as usual.
class TileArena {
public:
    static constexpr size_t kBlock = size_t{4} << 20;
    static constexpr size_t kKeep = size_t{32} << 20;  // more than this goes back after the tile

    // Bump allocation: sizes are rounded up to 16 bytes (20 becomes 32) to keep the next pointer
    // aligned. Once current_ has passed a block that was too full, the rest of that block stays
    // unused until Rewind. Returns null when the heap has no more to give.
    void* Alloc(size_t n) {
        n = (n + 15) & ~size_t{15};
        for (; current_ < blocks_.size(); ++current_) {
            Block& b = blocks_[current_];
            if (b.size - b.used >= n) {
                void* p = b.memory.get() + b.used;
                b.used += n;
                return p;
            }
        }
        // A request above kBlock gets a block of exactly its size. The new block starts with n
        // bytes used, and current_ already points at it, because the loop above stopped at the old
        // end of the list.
        const size_t size = std::max(n, kBlock);
        blocks_.push_back(
            {std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]), size, n});
        if (!blocks_.back().memory) {
            blocks_.pop_back();
            return nullptr;  // Recast reports the failed allocation
        }
        return blocks_.back().memory.get();
    }
    // Lets RecastFree tell arena memory from heap memory. The scan is linear, which suits the few
    // large blocks kept here.
    bool Owns(const void* p) const {
        const auto* at = static_cast<const unsigned char*>(p);
        for (const Block& b : blocks_)
            if (at >= b.memory.get() && at < b.memory.get() + b.size) return true;
        return false;
    }
    // Makes every block reusable at once, so no pointer handed out earlier may still be in use.
    // Eight blocks of 4 MiB are exactly kKeep and stay; a ninth makes the whole set go back to the
    // heap.
    void Rewind() {
        size_t total = 0;
        for (Block& b : blocks_) {
            b.used = 0;
            total += b.size;
        }
        if (total > kKeep) blocks_.clear();
        current_ = 0;
    }

private:
    struct Block {
        std::unique_ptr<unsigned char[]> memory;
        size_t size = 0, used = 0;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0;
};

thread_local TileArena* tTileArena = nullptr;

// The hooks are process-wide but the arena pointer is per thread, so a thread outside a
// TileArenaScope still gets malloc and free.
void* RecastAlloc(size_t size, rcAllocHint) {
    return tTileArena ? tTileArena->Alloc(size) : std::malloc(size);
}
void RecastFree(void* p) {
    // Freeing arena memory does nothing; Rewind reclaims it. A pointer the arena does not own came
    // from malloc, perhaps before the scope began, and goes to free.
    if (!p || (tTileArena && tTileArena->Owns(p))) return;
    std::free(p);
}

// While alive, this thread's Recast allocations come from its arena; everything allocated in that
// time must be freed before it goes (the tile's Recast objects are).
class TileArenaScope {
public:
    // The hooks are installed once per process. The arena itself lives as long as its thread, so
    // the thread that calls BakeNavMesh keeps its blocks from one bake to the next, while pool
    // threads drop theirs when they end. Scopes must not nest on a thread: the inner one would
    // rewind memory the outer one still uses.
    TileArenaScope() {
        static std::once_flag installed;
        std::call_once(installed, [] { rcAllocSetCustom(RecastAlloc, RecastFree); });
        thread_local TileArena arena;
        tTileArena = &arena;
    }
    ~TileArenaScope() {
        tTileArena->Rewind();
        tTileArena = nullptr;
    }
    TileArenaScope(const TileArenaScope&) = delete;
    TileArenaScope& operator=(const TileArenaScope&) = delete;
};

// The processors this process may run on: a process pinned to one core bakes on one thread
// rather than taking turns with itself.
int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The count is kept at one or more. If the affinity call fails, the hardware count stands in,
    // and that may legally be 0.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

NavBakeResult Fail(std::string why, const BakeContext* ctx = nullptr) {
    if (ctx && !ctx->errors.empty()) why += " (" + ctx->errors + ")";
    return {nullptr, std::move(why)};
}

// Relies on Vector3 being three packed floats. The bake also passes the first vertex through here
// as the start of the whole vertex array, so padding or a fourth member would break it.
const float* Ptr(const Vector3& v) {
    return &v.x;
}
Vector3 FromPtr(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh,
                 std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query, int polyCount)
    : mesh_(std::move(mesh)), query_(std::move(query)), polyCount_(polyCount) {
    // Matches the flag BuildTile gives to walkable polygons; a polygon with flags 0 is never
    // entered.
    filter_.setIncludeFlags(kWalkFlag);
    filter_.setExcludeFlags(0);
}

// Looks in a small ring of recent answers before asking Detour. The key is the exact bits of the
// point and extents, so the slightest movement is a miss. Misses on the mesh are remembered too.
// When nothing is found, onMesh is left as it was.
bool NavMesh::FindNearest(Vector3 point, Vector3 halfExtents, dtPolyRef& ref, Vector3& onMesh) const {
    const float key[6] = {point.x, point.y, point.z, halfExtents.x, halfExtents.y, halfExtents.z};
    for (const Nearest& n : nearest_) {
        if (!n.used || std::memcmp(n.key, key, sizeof key) != 0) continue;
        ref = n.ref;
        if (n.found) onMesh = n.onMesh;
        return n.found;
    }
    float nearest[3];
    ref = 0;
    dtStatus s = query_->findNearestPoly(Ptr(point), Ptr(halfExtents), &filter_, &ref, nearest);
    // Detour reports success with a zero ref when no polygon touches the box, so the status alone
    // does not tell.
    const bool found = !dtStatusFailed(s) && ref != 0;
    if (found) onMesh = FromPtr(nearest);
    // Overwrites the oldest slot, whether or not it has been hit since.
    Nearest& slot = nearest_[nextNearest_];
    nextNearest_ = (nextNearest_ + 1) % kNearestKept;
    slot.used = true;
    std::memcpy(slot.key, key, sizeof key);
    slot.ref = ref;
    slot.onMesh = found ? onMesh : Vector3{};
    slot.found = found;
    return found;
}

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, Vector3& out) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    dtPolyRef ref;
    Vector3 onMesh;
    if (!FindNearest(point, {maxDistance, maxDistance, maxDistance}, ref, onMesh)) return false;
    // The search covers a box, whose corners reach beyond maxDistance. With a limit of 2, a hit
    // offset by 1.5 in both x and z lies in the box but 2.12 away, and is refused.
    if (Vector3::Distance(point, onMesh) > maxDistance) return false;
    out = onMesh;
    return true;
}

// Snaps both ends to the mesh, finds the corridor of polygons between them, then pulls it tight
// into corners. Corners stay empty when either end is off the mesh or the search fails.
NavPathStatus NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    corners.clear();
    dtPolyRef startRef, endRef;
    Vector3 start, end;
    if (!FindNearest(from, kQueryExtents, startRef, start) || !FindNearest(to, kQueryExtents, endRef, end))
        return NavPathStatus::Invalid;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    dtStatus s =
        query_->findPath(startRef, endRef, Ptr(start), Ptr(end), &filter_, path, &count, kMaxPathPolys);
    if (dtStatusFailed(s) || count == 0) return NavPathStatus::Invalid;
    // Detour still succeeds when the goal cannot be reached and returns the way to the polygon
    // nearest to it. A last polygon other than the goal's shows this, and also covers a route cut
    // off by kMaxPathPolys.
    bool partial = path[count - 1] != endRef || dtStatusDetail(s, DT_PARTIAL_RESULT);
    if (partial) {
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(path[count - 1], Ptr(end), closest, nullptr)))
            return NavPathStatus::Invalid;
        // The straight path must end on the corridor's last polygon, so the goal is pulled onto
        // it.
        end = FromPtr(closest);
    }
    StraightPath(start, end, path, count, corners);
    if (corners.empty()) return NavPathStatus::Invalid;
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Needs start and end on the first and last polygon of the path. Detour writes the start as the
// first corner. On failure, or with an empty path, corners come back empty.
void NavMesh::StraightPath(Vector3 start, Vector3 end, const dtPolyRef* path, int pathCount,
                           std::vector<Vector3>& corners) const {
    corners.clear();
    if (pathCount <= 0) return;
    // On the stack: agents ask for their remaining distance every frame.
    std::array<float, static_cast<size_t>(kMaxCorners) * 3> points;
    int n = 0;
    dtStatus s = query_->findStraightPath(Ptr(start), Ptr(end), path, pathCount, points.data(), nullptr,
                                          nullptr, &n, kMaxCorners);
    if (dtStatusFailed(s)) return;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) corners.push_back(FromPtr(&points[static_cast<size_t>(i) * 3]));
}

// The first corner may equal start, which adds 0. From the origin through (0,0,0), (3,0,4) and
// (3,0,10) the length is 0 + 5 + 6 = 11. No corners give 0.
float PathLength(Vector3 start, const std::vector<Vector3>& corners) {
    float length = 0;
    Vector3 at = start;
    for (const Vector3& c : corners) {
        length += Vector3::Distance(at, c);
        at = c;
    }
    return length;
}

namespace {

// Null data with an empty error is a valid result: the tile has nothing to walk on. A filled error
// fails the whole bake.
struct TileResult {
    std::unique_ptr<unsigned char, DetourDataDeleter> data;
    int size = 0;
    int polys = 0;
    std::string error;
};

// Where a triangle lies, for picking the ones a tile needs.
struct TriangleBounds {
    float minX, minZ, maxX, maxZ, minY, maxY;
    bool facesDown;
    // Compares x and z only, and counts touching edges as overlap, so a triangle on a tile's
    // border goes to both neighbours.
    bool Overlaps(const TriangleBounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minZ <= o.maxZ && o.minZ <= maxZ;
    }
};

// The input shared by every tile: the triangles' walkable flags and their bounds.
struct BakeInput {
    const NavGeometry& geometry;
    const NavBakeSettings& settings;
    rcConfig base;  // whole-level bounds and the per-tile sizes
    std::vector<unsigned char> areas;
    std::vector<TriangleBounds> bounds;
};

// The triangles of one tile. A face turned down with no walkable face under it is nobody's ceiling
// and, on closed shapes, never anybody's floor: skipping it (the underside of every floor slab)
// saves a good part of the rasterising.
void PickTriangles(const BakeInput& in, const TriangleBounds& tile, std::vector<int>& tris,
                   std::vector<unsigned char>& areas) {
    // The walkable triangles are collected in a pass of their own, because a ceiling may come
    // before its floor in the input.
    std::vector<int> inTile, walkable;
    const int ntris = in.geometry.triangleCount();
    for (int i = 0; i < ntris; ++i) {
        if (!in.bounds[static_cast<size_t>(i)].Overlaps(tile)) continue;
        inTile.push_back(i);
        if (in.areas[static_cast<size_t>(i)] != RC_NULL_AREA) walkable.push_back(i);
    }
    for (int i : inTile) {
        const TriangleBounds& b = in.bounds[static_cast<size_t>(i)];
        // A ground slab's underside at y -0.5 with its top at y 0 has no walkable face at or below
        // it and is skipped. A bridge's underside at y 3 over a floor at y 0 is kept, since it
        // limits the headroom there.
        if (b.facesDown) {
            bool over = std::any_of(walkable.begin(), walkable.end(), [&](int w) {
                const TriangleBounds& f = in.bounds[static_cast<size_t>(w)];
                return f.minY <= b.maxY && f.Overlaps(b);
            });
            if (!over) continue;
        }
        const int* t = &in.geometry.triangles[static_cast<size_t>(i) * 3];
        // Keeps the input's order and one area per triangle; the rasteriser and TileKey both rely
        // on that pairing.
        tris.insert(tris.end(), t, t + 3);
        areas.push_back(in.areas[static_cast<size_t>(i)]);
    }
}

// What one tile bakes from: where it lies and the triangles it picked.
struct TileInput {
    int tx = 0, ty = 0;
    rcConfig cfg;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// One tile, with a border of cells around it so that erosion and regions agree across seams.
TileInput PrepareTile(const BakeInput& in, int tx, int ty) {
    TileInput t;
    t.tx = tx;
    t.ty = ty;
    rcConfig& cfg = t.cfg;
    cfg = in.base;
    // With 0.2 m cells and a border of 6, tile 1 spans 25.6 to 51.2 m from the level's corner, and
    // padding of 1.2 m makes that 24.4 to 52.4 m, or 140 cells. Only x and z are narrowed; the
    // height range stays that of the whole level.
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = in.base.bmin[0] + static_cast<float>(tx) * tileWorld;
    cfg.bmin[2] = in.base.bmin[2] + static_cast<float>(ty) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= pad;
    cfg.bmin[2] -= pad;
    cfg.bmax[0] += pad;
    cfg.bmax[2] += pad;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    PickTriangles(in, {cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2], cfg.bmin[1], cfg.bmax[1], false},
                  t.tris, t.areas);
    return t;
}

// Everything a tile's bake depends on, as bytes: its configuration, the agent, and its triangles'
// corners and areas in the order it rasterises them. Equal keys bake to equal tiles.
std::string TileKey(const BakeInput& in, const TileInput& t) {
    std::string key;
    auto put = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    // The configuration holds the agent's sizes rounded to cells, while Detour stores the exact
    // ones. At a cellHeight of 0.25, heights 1.9 and 2.0 both make 8 cells, yet their tiles
    // differ.
    const float agent[3] = {in.settings.agentHeight, in.settings.agentRadius, in.settings.agentClimb};
    key.reserve(sizeof t.tx * 2 + sizeof t.cfg + sizeof agent + t.tris.size() * sizeof(Vector3) +
                t.areas.size());
    put(&t.tx, sizeof t.tx);
    put(&t.ty, sizeof t.ty);
    // Copies the raw struct, bounds included. Moving the level's minimum corner or changing its
    // height range therefore changes the keys of all its tiles, whereas growth towards +x or +z
    // leaves the keys of tiles with the same triangles alone.
    put(&t.cfg, sizeof t.cfg);
    put(agent, sizeof agent);
    for (int v : t.tris) put(&in.geometry.vertices[static_cast<size_t>(v)], sizeof(Vector3));
    put(t.areas.data(), t.areas.size());
    return key;
}

// Runs one tile through Recast's stages: height field, compact field, regions, contours, polygons,
// detail mesh, and last Detour's packed form. Reads the shared input without changing it, which
// lets several threads run this at once. A tile left empty at any stage returns early without an
// error.
TileResult BuildTile(const BakeInput& in, const TileInput& t) {
    TileArenaScope arena;  // declared first: the Recast objects below go before it
    TileResult out;
    const rcConfig& cfg = t.cfg;
    const int tx = t.tx, ty = t.ty;
    const std::vector<int>& tris = t.tris;
    const std::vector<unsigned char>& areas = t.areas;
    if (tris.empty()) return out;

    BakeContext ctx;
    auto fail = [&](const char* what) {
        out.error = std::string(what) + " in tile " + std::to_string(tx) + "," + std::to_string(ty);
        if (!ctx.errors.empty()) out.error += " (" + ctx.errors + ")";
        return std::move(out);
    };
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not allocate the height field");
    if (!navstage::RasterizeTriangles(&ctx, Ptr(in.geometry.vertices.front()), tris.data(), areas.data(),
                                      static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("could not rasterise the triangles");
    // Order matters: this pass can make spans walkable again, so it has to come before the ledge
    // filter, which would otherwise be partly undone.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    navstage::FilterLedgeSpans(cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !navstage::BuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not build the compact height field");
    solid.reset();
    if (chf->spanCount == 0) return out;
    navstage::ErodeWalkableArea(cfg.walkableRadius, *chf);
    // Layer partitioning: close to watershed regions on tiles of this size, at a fraction of the cost.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
        return fail("could not build regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("could not trace contours");
    if (cset->nconts == 0) return out;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("could not build polygons");
    if (pmesh->npolys == 0) return out;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail mesh");
    chf.reset();
    cset.reset();

    // Polygons get their flag here because Recast leaves the meaning of flags to the application;
    // 0 would hide them from the query filter.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing leaves the off-mesh connection fields empty, so the tile has no such links.
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These are world units, unlike the cell counts the Recast stages above were given.
    params.walkableHeight = in.settings.agentHeight;
    params.walkableRadius = in.settings.agentRadius;
    params.walkableClimb = in.settings.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The polygon mesh's own bounds, without the border that was added for baking.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* raw = nullptr;
    // Can fail on size, for example with too many vertices for Detour's 16-bit indices, which is
    // why the message gives the counts.
    if (!dtCreateNavMeshData(&params, &raw, &out.size)) {
        out.error = "Detour could not pack tile " + std::to_string(tx) + "," + std::to_string(ty) + " (" +
                    std::to_string(pmesh->nverts) + " vertices, " + std::to_string(pmesh->npolys) +
                    " polygons)";
        return out;
    }
    out.data.reset(raw);
    out.polys = pmesh->npolys;
    return out;
}

}  // namespace

NavBakeResult BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s,
                          const NavBakeOptions& options) {
    const int maxThreads = options.threads;
    NavTileCache* tileCache = options.tileCache;
    // The comparisons are negated so that NaN settings fail as well.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return Fail("cell sizes must be greater than zero");
    if (!(s.agentRadius >= 0) || !(s.agentHeight > 0) || !(s.agentClimb >= 0) ||
        !(s.agentSlope >= 0 && s.agentSlope < 90))
        return Fail("agent radius, height, climb or slope out of range");
    if (geometry.empty()) return Fail("no walkable geometry: there are no triangles to bake");
    if (geometry.triangles.size() % 3 != 0)
        return Fail("the triangle list has " + std::to_string(geometry.triangles.size()) +
                    " indices, not a multiple of three");
    // Indices are checked before anything reads through them. A non-empty list of valid indices
    // also proves that there is at least one vertex, which the calls to front() below need.
    const int nverts = static_cast<int>(geometry.vertices.size());
    for (size_t i = 0; i < geometry.triangles.size(); ++i) {
        int v = geometry.triangles[i];
        if (v < 0 || v >= nverts)
            return Fail("triangle " + std::to_string(i / 3) + " uses vertex " + std::to_string(v) + " of " +
                        std::to_string(nverts));
    }
    for (size_t i = 0; i < geometry.vertices.size(); ++i) {
        const Vector3& v = geometry.vertices[i];
        // One NaN or infinite coordinate would spoil the level's bounds and with them the whole
        // tile grid.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return Fail("vertex " + std::to_string(i) + " is not a finite point");
    }

    // The empty braces zero the configuration. TileKey copies all of its bytes, and a field not
    // set below, such as mergeRegionArea, would otherwise put random values into the keys.
    BakeInput in{geometry, s, {}, {}, {}};
    rcConfig& cfg = in.base;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so rounding never grants the agent a place
    // it does not fit. At a cellHeight of 0.25, a height of 1.8 becomes 8 cells and a climb of 0.4
    // becomes 1; a radius of 0.5 on 0.2 cells becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Given in cells: 12 world units are 48 cells of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;  // cells: smaller islands are dropped
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    cfg.tileSize = kTileCells;
    // Erosion reaches walkableRadius cells inwards, so the border must be at least that wide for
    // the tile proper to be eroded as if it had no edge; three cells are spare.
    cfg.borderSize = cfg.walkableRadius + 3;

    const float* verts = Ptr(geometry.vertices.front());
    const int ntris = geometry.triangleCount();
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Recast stores span heights as cell counts in a few bits, so a level taller than that range
    // cannot be represented.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
        return Fail("the geometry is " + Num(cfg.bmax[1] - cfg.bmin[1]) +
                    " m tall, too tall for a cellHeight of " + Num(cfg.ch) + " m");
    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    // Rounds up: 300 cells need (300 + 127) / 128 = 3 tiles. A level with no extent along an axis
    // still gets one.
    const int tilesX = std::max(1, (gridW + kTileCells - 1) / kTileCells);
    const int tilesY = std::max(1, (gridH + kTileCells - 1) / kTileCells);
    if (tilesX * tilesY > kMaxTiles)
        return Fail("the geometry spans " + Num(cfg.bmax[0] - cfg.bmin[0]) + " x " +
                    Num(cfg.bmax[2] - cfg.bmin[2]) + " m, " + std::to_string(tilesX * tilesY) + " tiles of " +
                    std::to_string(kTileCells) + " cells where at most " + std::to_string(kMaxTiles) +
                    " fit; use a larger cellSize");

    // Recast marks the walkable triangles and leaves the others untouched, so they must start as
    // RC_NULL_AREA.
    in.areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
    {
        rcContext quiet(false);
        rcMarkWalkableTriangles(&quiet, cfg.walkableSlopeAngle, verts, nverts, geometry.triangles.data(),
                                ntris, in.areas.data());
    }
    in.bounds.resize(static_cast<size_t>(ntris));
    for (int i = 0; i < ntris; ++i) {
        const int* t = &geometry.triangles[static_cast<size_t>(i) * 3];
        const Vector3 &a = geometry.vertices[static_cast<size_t>(t[0])],
                      &b = geometry.vertices[static_cast<size_t>(t[1])],
                      &c = geometry.vertices[static_cast<size_t>(t[2])];
        // In the member order of TriangleBounds. Vertical walls have a cross product with y 0, do
        // not count as facing down, and so are always rasterised.
        in.bounds[static_cast<size_t>(i)] = {std::min({a.x, b.x, c.x}),         std::min({a.z, b.z, c.z}),
                                             std::max({a.x, b.x, c.x}),         std::max({a.z, b.z, c.z}),
                                             std::min({a.y, b.y, c.y}),         std::max({a.y, b.y, c.y}),
                                             Vector3::Cross(b - a, c - a).y < 0};
    }

    // Tiles are independent: those the cache has are copied, the others bake on a few threads; then
    // they are added in order.
    const int tileCount = tilesX * tilesY;
    // Sized before the threads start: each tile index is handed out once, so workers write to
    // separate slots and need no lock.
    std::vector<TileResult> tiles(static_cast<size_t>(tileCount));
    std::vector<TileInput> inputs(static_cast<size_t>(tileCount));
    const bool digests = options.shipped || options.keepTiles;
    const bool needKeys = tileCache || digests;
    std::vector<std::string> keys(needKeys ? static_cast<size_t>(tileCount) : 0);
    // Tile index -> its entry in the record.
    std::vector<int> recordAt(static_cast<size_t>(tileCount), -1);
    std::vector<NavTileRecord>* record = options.record;
    if (record) record->clear();
    // Uses Detour's allocator because the mesh later frees the data with dtFree. Size 0 stands for
    // a tile known to be empty and succeeds with null data.
    auto copyIn = [](TileResult& t, const std::vector<unsigned char>& data, int polys) {
        t.polys = polys;
        t.size = static_cast<int>(data.size());
        if (t.size == 0) return true;
        t.data.reset(static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM)));
        if (!t.data) return false;
        std::memcpy(t.data.get(), data.data(), data.size());
        return true;
    };
    std::vector<int> toBake;
    std::vector<unsigned char> shippedData;
    for (int i = 0; i < tileCount; ++i) {
        const auto at = static_cast<size_t>(i);
        inputs[at] = PrepareTile(in, i % tilesX, i / tilesX);
        if (inputs[at].tris.empty()) {
            toBake.push_back(i);  // bakes to nothing at once
            continue;
        }
        NavTileRecord* rec = nullptr;
        if (record) {
            recordAt[at] = static_cast<int>(record->size());
            rec = &record->emplace_back();
            rec->tx = i % tilesX;
            rec->ty = i / tilesX;
        }
        if (needKeys) keys[at] = TileKey(in, inputs[at]);
        if (tileCache) {
            // The entry belongs to the cache and is copied before anything else can reorder or
            // evict it.
            if (const NavTileCache::Tile* kept = tileCache->Find(keys[at])) {
                if (!copyIn(tiles[at], kept->data, kept->polys))
                    return Fail("out of memory copying a baked tile");
                if (rec) rec->from = NavTileRecord::From::Memory;
                if (rec && options.keepTiles) {
                    rec->input = DigestOf(keys[at]);
                    rec->data = kept->data;
                }
                continue;
            }
        }
        // A tile found in memory needs no digest: it is asked for only to look in the shipped file.
        NavDigest digest{};
        if (digests) {
            digest = DigestOf(keys[at]);
            if (rec) rec->input = digest;
        }
        if (options.shipped) {
            int polys = 0;
            NavShippedTiles::Answer answer = NavShippedTiles::Answer::None;
            try {
                answer = options.shipped->Find(i % tilesX, i / tilesX, digest, shippedData, polys);
            } catch (const std::exception& e) {
                if (rec) rec->unusable = e.what();
            }
            if (answer == NavShippedTiles::Answer::Match) {
                if (!copyIn(tiles[at], shippedData, polys))
                    return Fail("out of memory copying a shipped tile");
                if (rec) rec->from = NavTileRecord::From::Shipped;
                if (rec && options.keepTiles) rec->data = shippedData;
                // Keeps the shipped tile in memory too, so the next bake finds it without the
                // file. The key may be moved away, since this tile does not reach the loop over
                // toBake.
                if (tileCache)
                    tileCache->Keep(std::move(keys[at]), shippedData.data(),
                                    static_cast<int>(shippedData.size()), polys);
                continue;
            }
            if (rec) rec->stale = answer == NavShippedTiles::Answer::Stale;
        }
        toBake.push_back(i);
    }
    const int bakeCount = static_cast<int>(toBake.size());
    std::atomic<int> next{0};
    auto work = [&] {
        // Threads draw the next tile from a shared counter, so one slow tile does not hold up a
        // fixed share of the work.
        for (int k = next++; k < bakeCount; k = next++) {
            const int i = toBake[static_cast<size_t>(k)];
            TileResult& t = tiles[static_cast<size_t>(i)];
            try {
                t = BuildTile(in, inputs[static_cast<size_t>(i)]);
            } catch (const std::exception& e) {  // out of memory, most likely: fail the bake, not the game
                t.error = std::string("tile ") + std::to_string(i % tilesX) + "," +
                          std::to_string(i / tilesX) + ": " + e.what();
            }
        }
    };
    // Three tiles on sixteen processors use three threads: two from the pool and the caller. With
    // nothing to bake, the caller's work() returns at once.
    const int threads =
        std::min({bakeCount, maxThreads > 0 ? maxThreads : UsableProcessors(), kMaxBakeThreads});
    {
        // The jthreads join at the end of this block, so the code after it can read the tiles
        // without locks.
        std::vector<std::jthread> pool;
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
    }
    // Must run before the mesh takes over the data below. Tiles that failed are not cached and
    // will be tried again; tiles that baked to nothing are cached as empty, which saves baking
    // them next time.
    for (int i : toBake) {
        const auto at = static_cast<size_t>(i);
        const TileResult& t = tiles[at];
        if (!t.error.empty() || inputs[at].tris.empty()) continue;
        if (record && options.keepTiles && t.data)
            (*record)[static_cast<size_t>(recordAt[at])].data.assign(t.data.get(), t.data.get() + t.size);
        if (tileCache) tileCache->Keep(std::move(keys[at]), t.data.get(), t.size, t.polys);
    }
    if (record)
        for (int i = 0; i < tileCount; ++i)
            if (recordAt[static_cast<size_t>(i)] >= 0)
                (*record)[static_cast<size_t>(recordAt[static_cast<size_t>(i)])].polys =
                    tiles[static_cast<size_t>(i)].polys;

    int polys = 0, maxTilePolys = 0;
    for (const TileResult& t : tiles) {
        // One bad tile fails the bake, but the good ones are already in the cache, so a retry
        // starts from them.
        if (!t.error.empty()) return Fail(t.error);
        polys += t.polys;
        maxTilePolys = std::max(maxTilePolys, t.polys);
    }
    if (polys == 0)
        return Fail("no walkable geometry: none of the " + std::to_string(ntris) +
                    " triangles leaves a walkable floor for an agent of radius " + Num(s.agentRadius) +
                    ", height " + Num(s.agentHeight) + " and slope " + Num(s.agentSlope));

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // The same corner PrepareTile counts from, so that Detour's tile coordinates line up with tx
    // and ty.
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = params.tileHeight = static_cast<float>(kTileCells) * cfg.cs;
    // A power of two, so that tile ids fill whole bits: 6 tiles become 8, taking 3 bits and
    // leaving 19 for polygons. At the limit of 4096 tiles, 10 bits are left, or 1024 polygons a
    // tile.
    params.maxTiles = static_cast<int>(std::bit_ceil(static_cast<unsigned>(tileCount)));
    // Polygon ids share 22 bits with tile ids.
    params.maxPolys = 1 << (22 - std::countr_zero(static_cast<unsigned>(params.maxTiles)));
    if (maxTilePolys > params.maxPolys)
        return Fail("a tile has " + std::to_string(maxTilePolys) + " polygons, more than the " +
                    std::to_string(params.maxPolys) + " that fit; use a larger cellSize");
    std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return Fail("could not set up the Detour mesh");
    for (TileResult& t : tiles) {
        if (!t.data) continue;
        // Ownership passes only on success; a refused tile is still freed by its unique_ptr.
        // Adding by index rather than by finishing order keeps polygon numbers the same whatever
        // the threads did.
        if (dtStatusFailed(mesh->addTile(t.data.get(), t.size, DT_TILE_FREE_DATA, 0, nullptr)))
            return Fail("Detour refused a baked tile");
        static_cast<void>(t.data.release());  // the mesh frees it now
    }
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)))
        return Fail("could not set up the mesh query");
    return {std::make_unique<NavMesh>(std::move(mesh), std::move(query), polys), {}};
}

}  // namespace ss

namespace ss {

// Makes a deep copy with its own tile data, query and memo, so the two meshes share no state.
// Returns null when an allocation or a Detour call fails.
std::unique_ptr<NavMesh> NavMesh::Clone() const {
    const dtNavMesh& from = *mesh_;
    std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(from.getParams()))) return nullptr;
    // Tiles go in in the order they sit, as the bake added them: the copy numbers its polygons alike.
    for (int i = 0; i < from.getMaxTiles(); ++i) {
        const dtMeshTile* tile = from.getTile(i);
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        auto* data = static_cast<unsigned char*>(dtAlloc(tile->dataSize, DT_ALLOC_PERM));
        if (!data) return nullptr;
        std::memcpy(data, tile->data, static_cast<size_t>(tile->dataSize));
        if (dtStatusFailed(mesh->addTile(data, tile->dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile was not taken over by the mesh, so it has to be freed here.
            dtFree(data);
            return nullptr;
        }
    }
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return nullptr;
    return std::make_unique<NavMesh>(std::move(mesh), std::move(query), polyCount_);
}

namespace {
// Exact comparison, field by field. A setting added to NavBakeSettings must be added here, or the
// cache would return a mesh baked with other settings.
bool SameSettings(const NavBakeSettings& a, const NavBakeSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb &&
           a.agentSlope == b.agentSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}
}  // namespace

const NavTileCache::Tile* NavTileCache::Find(const std::string& key) {
    const size_t hash = std::hash<std::string>{}(key);
    // Searches from the back, where the latest used tiles are. Comparing hashes first avoids most
    // long key comparisons; the key itself still decides, so a collision cannot return the wrong
    // tile.
    for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it) {
        if (it->hash != hash || it->key != key) continue;
        ++hits_;
        // Moves the hit to the back: A, B, C with a hit on A becomes B, C, A. The returned pointer
        // holds until the next Find or Keep.
        std::rotate(it.base() - 1, it.base(), tiles_.end());
        return &tiles_.back();
    }
    return nullptr;
}

void NavTileCache::Keep(std::string key, const unsigned char* data, int size, int polys) {
    // The front is the tile unused for longest. Keep does not look for duplicates; BakeNavMesh
    // calls it after Find has missed.
    if (tiles_.size() >= kCapacity) tiles_.erase(tiles_.begin());
    const size_t hash = std::hash<std::string>{}(key);
    std::vector<unsigned char> bytes;
    if (data && size > 0) bytes.assign(data, data + size);
    tiles_.push_back({hash, std::move(key), std::move(bytes), polys});
}

// Compares settings and the full geometry against whole levels first, and bakes through the tile
// cache on a miss. The caller gets a mesh of its own in both cases, so using or destroying it does
// not affect the cached one. After a whole-level hit the record stays empty.
NavBakeResult NavBakeCache::Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                 NavShippedTiles* shipped, std::vector<NavTileRecord>* record) {
    if (record) record->clear();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!SameSettings(it->settings, settings) || it->geometry.triangles != geometry.triangles ||
            it->geometry.vertices != geometry.vertices)
            continue;
        std::unique_ptr<NavMesh> copy = it->mesh->Clone();
        if (!copy) break;  // out of memory, most likely: bake afresh
        ++hits_;
        std::rotate(it, it + 1, entries_.end());
        return {std::move(copy), {}};
    }
    NavBakeResult result = BakeNavMesh(
        geometry, settings, NavBakeOptions{.tileCache = &tiles_, .shipped = shipped, .record = record});
    // Failures are not cached, so the same input is baked again next time.
    if (!result.mesh) return result;
    std::unique_ptr<NavMesh> keep = result.mesh->Clone();
    // Without memory for a second copy the caller still gets the mesh; only the cache entry is
    // lost.
    if (!keep) return result;
    if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
    entries_.push_back({geometry, settings, std::move(keep)});
    return result;
}

}  // namespace ss
