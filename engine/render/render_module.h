#pragma once

namespace ss {

class World;

// Registers cameras, lights, renderers, particle systems and line renderers, and the texture,
// material and mesh loaders. Call once per world.
void InstallRender(World& world);

}  // namespace ss
