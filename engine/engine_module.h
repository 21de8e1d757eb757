#pragma once

namespace ss {

class World;

// Registers the engine's component types and asset loaders and adds its services to a world.
void InstallEngine(World& world);

}  // namespace ss
