#pragma once
#include "engine/core/reflection.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

namespace ss {

class Navigation;

// Bakes a navmesh from the geometry of its object's active subtree whenever it becomes enabled (and
// on Bake). Put one on each level root: only active geometry counts, the mesh goes when the surface
// is disabled or destroyed, and agents walk the most recently enabled surface.
class NavMeshSurface : public Behaviour {
public:
    // Bakes now; false (with the reason in the log) when nothing walkable came out, which also
    // drops this surface's earlier mesh.
    bool Bake();
    // The bake input: what the world's geometry source takes from the active subtree.
    void CollectGeometry(NavGeometry& out) const;
    bool hasNavMesh() const;
    const NavMesh* navMesh() const;

    const NavBakeSettings& settings() const { return settings_; }
    float agentRadius() const { return settings_.agentRadius; }
    void SetAgentRadius(float v);
    float agentHeight() const { return settings_.agentHeight; }
    void SetAgentHeight(float v);
    float agentClimb() const { return settings_.agentClimb; }
    void SetAgentClimb(float v);
    float agentSlope() const { return settings_.agentSlope; }
    void SetAgentSlope(float v);
    float cellSize() const { return settings_.cellSize; }
    void SetCellSize(float v);
    float cellHeight() const { return settings_.cellHeight; }
    void SetCellHeight(float v);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<NavMeshSurface>& t);

private:
    Navigation* navigation() const;
    NavBakeSettings settings_;
};

}  // namespace ss
