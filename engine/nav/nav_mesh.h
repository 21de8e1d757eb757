#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_digest.h"
#include "engine/nav/nav_geometry.h"

namespace ss {

// Who may walk the baked mesh, and how finely the geometry is sampled.
struct NavBakeSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;   // highest step walked up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.2f;     // horizontal sampling
    float cellHeight = 0.1f;   // vertical sampling
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct DetourNavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// A baked navmesh with its query object.
class NavMesh {
public:
    // How far around a point a polygon is looked for when a point is put on the mesh.
    static constexpr Vector3 kQueryExtents{2.0f, 4.0f, 2.0f};

    NavMesh(std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh,
            std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query, int polyCount);

    // The nearest point of the mesh within a box of the given half extents around `point`.
    bool FindNearest(Vector3 point, Vector3 halfExtents, dtPolyRef& ref, Vector3& onMesh) const;
    // The nearest point of the mesh no farther than maxDistance from `point`.
    bool SamplePosition(Vector3 point, float maxDistance, Vector3& out) const;
    // The corners of the shortest path; when `to` cannot be reached they lead as near as the mesh allows.
    NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
    // The corners from `start` through a corridor of polygons to `end` (which lies in the last one).
    void StraightPath(Vector3 start, Vector3 end, const dtPolyRef* path, int pathCount,
                      std::vector<Vector3>& corners) const;

    // An independent copy (the same tiles, polygon ids and answers), without baking again.
    std::unique_ptr<NavMesh> Clone() const;

    int polyCount() const { return polyCount_; }
    dtNavMesh& detour() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }

private:
    std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query_;
    dtQueryFilter filter_;
    int polyCount_ = 0;
    // The last few answers of FindNearest, by the exact bits asked: the mesh never changes, and the
    // same points come back (enemies asking for the player's place in one frame, a goal asked for
    // again as the way to it is planned).
    struct Nearest {
        bool used = false;
        float key[6] = {};  // point, half extents
        dtPolyRef ref = 0;
        Vector3 onMesh;
        bool found = false;
    };
    static constexpr int kNearestKept = 4;
    mutable Nearest nearest_[kNearestKept];
    mutable int nextNearest_ = 0;
};

struct NavBakeResult {
    std::unique_ptr<NavMesh> mesh;  // null when nothing walkable came out
    std::string error;              // why, when mesh is null
};

// Baked tiles by everything they were baked from (where the tile lies, the settings, the triangles
// it took in): a level that differs from one baked before only in a few places bakes only the tiles
// those places touch, and gets the others byte for byte as they were. Keeps the most recent tiles.
class NavTileCache {
public:
    static constexpr size_t kCapacity = 256;
    struct Tile {
        size_t hash;
        std::string key;
        std::vector<unsigned char> data;  // Detour's tile data; empty for a tile with nothing walkable
        int polys;
    };
    // The tile baked from exactly this input, or null.
    const Tile* Find(const std::string& key);
    void Keep(std::string key, const unsigned char* data, int size, int polys);
    size_t hits() const { return hits_; }
    size_t size() const { return tiles_.size(); }

private:
    std::vector<Tile> tiles_;  // most recently used last
    size_t hits_ = 0;
};

// What a bake did with one tile that took in triangles.
struct NavTileRecord {
    enum class From { Baked, Memory, Shipped };
    int tx = 0, ty = 0;
    NavDigest input{};  // digest of the tile's bake input; set when shipped tiles were offered or kept
    From from = From::Baked;
    bool stale = false;    // a shipped tile lay here, baked from other input
    std::string unusable;  // why the shipped tile here could not be used
    int polys = 0;
    std::vector<unsigned char> data;  // Detour's tile data, when the bake was asked to keep it
};

// Tiles baked ahead for one surface (content/nav/).
class NavShippedTiles {
public:
    enum class Answer { None, Match, Stale };
    virtual ~NavShippedTiles() = default;
    // The tile shipped at tx,ty: Match (data and polys filled) when it was baked from input with this
    // digest, Stale when from other input, None when no tile is shipped there. Throws
    // NavTileFileError when the shipped tile cannot be read.
    virtual Answer Find(int tx, int ty, const NavDigest& input, std::vector<unsigned char>& data,
                        int& polys) = 0;
};

struct NavBakeOptions {
    int threads = 0;  // 0: one per processor this process may run on, at most 8
    NavTileCache* tileCache = nullptr;
    NavShippedTiles* shipped = nullptr;
    std::vector<NavTileRecord>* record = nullptr;  // one entry per tile that took in triangles
    bool keepTiles = false;                        // fill the record's digests and data
};

// Voxelises the geometry with Recast into tiles of Detour's mesh. The tiles bake on up to `threads`
// threads; with a tile cache, tiles baked before from the same input are copied from it and new
// ones are kept in it; shipped tiles baked from the same input are copied (and kept in the cache).
NavBakeResult BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                          const NavBakeOptions& options);
inline NavBakeResult BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                                 int threads = 0, NavTileCache* tileCache = nullptr) {
    return BakeNavMesh(geometry, settings, NavBakeOptions{.threads = threads, .tileCache = tileCache});
}

// Bakes, or copies the mesh an earlier bake made from exactly the same geometry and settings (a
// level played again bakes to the same mesh). Keeps the last few bakes.
class NavBakeCache {
public:
    static constexpr size_t kCapacity = 8;
    // `shipped` and `record` as for BakeNavMesh; a copy of an earlier mesh records no tiles.
    NavBakeResult Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                       NavShippedTiles* shipped = nullptr, std::vector<NavTileRecord>* record = nullptr);
    size_t hits() const { return hits_; }
    // The tiles of earlier bakes, which a bake that misses the whole-mesh entries still reuses.
    const NavTileCache& tiles() const { return tiles_; }

private:
    struct Entry {
        NavGeometry geometry;
        NavBakeSettings settings;
        std::unique_ptr<NavMesh> mesh;
    };
    std::vector<Entry> entries_;  // most recently used last
    size_t hits_ = 0;
    NavTileCache tiles_;
};

// Length of a polyline.
float PathLength(Vector3 start, const std::vector<Vector3>& corners);

}  // namespace ss
