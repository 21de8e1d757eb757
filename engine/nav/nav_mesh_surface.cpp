/*
 * Turns the colliding or visible shape of an object's active subtree into a navmesh and hands it
 * to the world's Navigation service. Enabling the surface announces it to the service and then
 * bakes; a bake gathers geometry, builds tiles either through the recorder or through the bake
 * cache, and gives the result to the service. The surface itself holds only its settings: the mesh
 * lives with the service and is looked up on each query. Changed settings therefore show in the
 * mesh only after the next bake.
 */
#include "engine/nav/nav_mesh_surface.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/diagnostics.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/scene/scene.h"

namespace ss {

void NavMeshSurface::SetAgentRadius(float v) {
    RequireAtLeast(v, 0, "agent radius");
    settings_.agentRadius = v;
}
void NavMeshSurface::SetAgentHeight(float v) {
    RequireAbove(v, 0, "agent height");
    settings_.agentHeight = v;
}
void NavMeshSurface::SetAgentClimb(float v) {
    RequireAtLeast(v, 0, "agent climb");
    settings_.agentClimb = v;
}
void NavMeshSurface::SetAgentSlope(float v) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too; 0
    // passes and 90 throws.
    if (!(v >= 0 && v < 90))
        throw FieldError("agent slope must be from 0 up to (not including) 90 degrees, got " + Num(v));
    settings_.agentSlope = v;
}
void NavMeshSurface::SetCellSize(float v) {
    RequireAbove(v, 0, "cell size");
    settings_.cellSize = v;
}
void NavMeshSurface::SetCellHeight(float v) {
    RequireAbove(v, 0, "cell height");
    settings_.cellHeight = v;
}

Navigation* NavMeshSurface::navigation() const {
    return world().GetService<Navigation>();
}

// Adds nothing to `out` when the service or its geometry source is absent, so a bake then runs on
// empty geometry.
void NavMeshSurface::CollectGeometry(NavGeometry& out) const {
    Navigation* nav = navigation();
    if (!nav || !nav->geometrySource()) return;
    for (Component* c : gameObject().GetComponentsInChildren<Component>(false))
        nav->geometrySource()(*c, out);
}

bool NavMeshSurface::Bake() {
    // The two early exits leave the mesh held by the service as it was, unlike a bake that runs
    // and fails.
    Navigation* nav = navigation();
    if (!nav) {
        log().Error("NavMeshSurface at " + path() + ": no Navigation service in this world (InstallNav)");
        return false;
    }
    if (!isActiveAndEnabled()) {
        log().Error("NavMeshSurface at " + path() + ": cannot bake while disabled or inactive");
        return false;
    }
    NavGeometry geometry;
    CollectGeometry(geometry);
    std::vector<NavTileRecord> tiles;
    NavBakeResult result;
    // While recording, shipped tiles and the cache are bypassed, so the recorded tiles come from
    // the current geometry.
    if (NavBakeRecorder* recorder = nav->bakeRecorder()) {
        result = BakeNavMesh(geometry, settings_, NavBakeOptions{.record = &tiles, .keepTiles = true});
        const Scene* scene = gameObject().scene();
        auto& surfaces = recorder->scenes[scene ? scene->file : std::string()];
        const std::string at = gameObject().path();
        // The first successful bake per scene file and object path is kept; later bakes of that
        // path still produce a mesh but record nothing.
        if (result.mesh && std::none_of(surfaces.begin(), surfaces.end(),
                                        [&](const NavSurfaceTiles& s) { return s.surface == at; }))
            surfaces.push_back({at, std::move(tiles)});
    } else {
        std::string file;
        std::unique_ptr<NavShippedTiles> shipped = nav->ShippedTilesFor(*this, &file);
        result = nav->bakeCache().Bake(geometry, settings_, shipped.get(), &tiles);
        nav->CountTiles(tiles);
        // A tile that is both unusable and stale logs just the error. Neither message makes the
        // bake fail.
        for (const NavTileRecord& t : tiles) {
            const std::string tile = std::to_string(t.tx) + "," + std::to_string(t.ty);
            if (!t.unusable.empty())
                log().Error("NavMeshSurface at " + path() + ": the shipped tile " + tile +
                            " cannot be used (" + t.unusable + "); baked it instead");
            else if (t.stale)
                log().Warning("NavMeshSurface at " + path() + ": the shipped tile " + tile + " in " + file +
                              " is stale (baked from other geometry); baked it instead");
        }
    }
    if (!result.mesh)
        log().Error("NavMeshSurface at " + path() + ": bake produced no navmesh: " + result.error);
    // Read before the move below, which gives the mesh away. A null mesh is passed on as well,
    // replacing the earlier one.
    bool baked = result.mesh != nullptr;
    nav->SetSurfaceMesh(*this, std::move(result.mesh));
    return baked;
}

bool NavMeshSurface::hasNavMesh() const {
    return navMesh() != nullptr;
}

const NavMesh* NavMeshSurface::navMesh() const {
    Navigation* nav = navigation();
    return nav ? nav->MeshOf(*this) : nullptr;
}

void NavMeshSurface::OnEnable() {
    // Comes before Bake, so the service knows the surface by the time it receives the mesh.
    if (Navigation* nav = navigation()) nav->SurfaceEnabled(*this);
    Bake();
}

void NavMeshSurface::OnDisable() {
    if (Navigation* nav = navigation()) nav->SurfaceDisabled(*this);
}

// Properties are written through the setters, so reflected values meet the same range checks as
// those set in code.
void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Property("agentRadius", &NavMeshSurface::agentRadius, &NavMeshSurface::SetAgentRadius)
        .Property("agentHeight", &NavMeshSurface::agentHeight, &NavMeshSurface::SetAgentHeight)
        .Property("agentClimb", &NavMeshSurface::agentClimb, &NavMeshSurface::SetAgentClimb)
        .Property("agentSlope", &NavMeshSurface::agentSlope, &NavMeshSurface::SetAgentSlope)
        .Property("cellSize", &NavMeshSurface::cellSize, &NavMeshSurface::SetCellSize)
        .Property("cellHeight", &NavMeshSurface::cellHeight, &NavMeshSurface::SetCellHeight)
        .Method("Bake", &NavMeshSurface::Bake);
}

}  // namespace ss
