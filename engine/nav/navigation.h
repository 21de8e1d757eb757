#pragma once
#include <DetourCrowd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_tile_file.h"

namespace ss {

class NavMeshAgent;
class NavMeshSurface;

// Set by the tool that writes shipped tiles: every surface then bakes afresh (no copies, no shipped
// tiles) and its tiles are kept here, by the content path of its scene's file, first bake only.
struct NavBakeRecorder {
    std::map<std::string, std::vector<NavSurfaceTiles>> scenes;
};

struct DetourCrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// The navigation of one world: the baked meshes of the enabled surfaces, the queries on the active
// one (the most recently enabled surface that still has a mesh) and the crowd that moves the agents
// on it. Agents move in OnAnimate by the frame's scaled time, so a time scale of 0 freezes them.
class Navigation : public WorldService {
public:
    // The crowd's neighbour grid is sized for this; agents are people, not vehicles.
    static constexpr float kMaxAgentRadius = 2.0f;

    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The nearest point of the active mesh within maxDistance of `point`; false without a mesh.
    bool SamplePosition(Vector3 point, float maxDistance, Vector3& out) const;
    // True when a complete path joins the two points; `corners` then runs from near `from` to
    // near `to`. A partial path (to a place cut off from `from`) fills the corners as far as it goes.
    bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners,
                       NavPathStatus* status = nullptr) const;

    const NavMesh* activeMesh() const { return crowdMesh_; }
    NavMeshSurface* activeSurface() const;

    // Which components surfaces bake from; colliders unless replaced.
    void SetGeometrySource(NavGeometrySource source) { source_ = std::move(source); }
    const NavGeometrySource& geometrySource() const { return source_; }

    void OnAnimate(World& world, double dt) override;

    // Surfaces bake through this: a level enabled again gets a copy of its earlier mesh.
    NavBakeCache& bakeCache() { return bakeCache_; }

    // The tiles shipped for a surface: content/nav/<scene>.nav beside its scene's file, opened the
    // first time a surface of that scene bakes. Null without one; a broken file is logged once.
    std::unique_ptr<NavShippedTiles> ShippedTilesFor(const NavMeshSurface& surface, std::string* label);
    // The content path of the tile file a scene file's surfaces read ("scenes/a.json": "nav/a.nav").
    static std::string TileFileFor(const std::string& sceneFile);

    // Tiles surfaces took from the shipped files, and tiles they baked (stale or not shipped).
    size_t shippedTileCount() const { return shippedTiles_; }
    size_t bakedTileCount() const { return bakedTiles_; }
    void CountTiles(const std::vector<NavTileRecord>& tiles);

    void SetBakeRecorder(NavBakeRecorder* recorder) { recorder_ = recorder; }
    NavBakeRecorder* bakeRecorder() const { return recorder_; }

private:
    friend class NavMeshSurface;
    friend class NavMeshAgent;

    struct SurfaceEntry {
        Ref<NavMeshSurface> surface;
        std::unique_ptr<NavMesh> mesh;
    };

    // --- surfaces
    void SurfaceEnabled(NavMeshSurface& surface);
    void SurfaceDisabled(NavMeshSurface& surface);
    void SetSurfaceMesh(NavMeshSurface& surface, std::unique_ptr<NavMesh> mesh);
    const NavMesh* MeshOf(const NavMeshSurface& surface) const;
    SurfaceEntry* EntryOf(const NavMeshSurface& surface);
    void RefreshActiveMesh();
    void DropCrowd();
    void BuildCrowd(const NavMesh& mesh);

    // --- agents
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, Vector3 target);
    bool WarpAgent(NavMeshAgent& agent, Vector3 position);
    void ResetAgentPath(NavMeshAgent& agent);
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool TryPlace(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void ReportUnplaced(NavMeshAgent& agent);
    void SyncTeleport(NavMeshAgent& agent);
    void ClearPathState(NavMeshAgent& agent);
    void PrepareStep(NavMeshAgent& agent);
    void FinishStep(NavMeshAgent& agent, float dt);
    void MeasureRemaining(NavMeshAgent& agent);
    void Arrive(NavMeshAgent& agent);
    void RecordTransform(NavMeshAgent& agent);
    static dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent);

    World& world_;
    NavGeometrySource source_;
    NavBakeCache bakeCache_;
    std::map<std::string, std::unique_ptr<NavTileFile>> tileFiles_;  // null: none, or unusable
    NavBakeRecorder* recorder_ = nullptr;
    size_t shippedTiles_ = 0, bakedTiles_ = 0;
    std::vector<SurfaceEntry> surfaces_;  // in the order they were enabled
    std::vector<Ref<NavMeshAgent>> agents_;
    // Declared after the meshes so that it goes first: it points into the active one.
    std::unique_ptr<dtCrowd, DetourCrowdDeleter> crowd_;
    const NavMesh* crowdMesh_ = nullptr;
    // Detour walks every slot of the crowd in each update, used or not; a level holds at most six
    // agents at once, and a fuller crowd doubles (taking its agents along).
    int capacity_ = 16;
    // Kept between calls: agents ask for their remaining distance every frame.
    mutable std::vector<Vector3> scratchCorners_;
};

}  // namespace ss
