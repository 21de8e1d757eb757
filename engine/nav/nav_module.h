#pragma once

namespace ss {

class World;

// Registers NavMeshSurface and NavMeshAgent and adds the Navigation service. Once per world.
void InstallNav(World& world);

}  // namespace ss
