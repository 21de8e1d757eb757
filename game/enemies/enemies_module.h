#pragma once

namespace ss {

class World;

// Registers the enemy components and installs the enemies' rules into the FPS and AI frameworks
// (install those first). Call once per world.
void InstallEnemies(World& world);

}  // namespace ss
