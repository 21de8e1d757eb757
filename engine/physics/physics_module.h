#pragma once

namespace ss {

class World;

// Registers the collider, body and character controller components, the mesh asset loader and the
// Physics service. Call once per world.
void InstallPhysics(World& world);

}  // namespace ss
