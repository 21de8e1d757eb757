#pragma once

namespace ss {

class World;

// Adds the Application service. Call once per world.
void InstallPlatform(World& world);

}  // namespace ss
