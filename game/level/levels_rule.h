#pragma once

namespace ss {

class Scene;
class World;

// A level scene: one with a LevelPlacementManager or an object tagged "Player". The level, player
// and HUD rules look at these scenes only.
bool IsLevelScene(const Scene& scene);
// The levels of the scene's (first) LevelPlacementManager: its children; 0 without one.
int LevelCount(const Scene& scene);

// The content rule "levels": the placement manager's 60 levels, their spawn points, bomb sites and
// tables, the mission-complete screen and the enemy templates.
void AddLevelsRule(World& world);

}  // namespace ss
