#pragma once

namespace ss {

class World;

// Registers the mission-objective components: bombs, doors, keys, routes, barrels and the opening
// episode. They use the FPS, AI and FX frameworks and the level module's components. The weapon
// switch that shows and hides the episode's crosshair is the player module's hook, which calls
// EpisodeOneManagerScript by method name.
void InstallObjectives(World& world);

}  // namespace ss
