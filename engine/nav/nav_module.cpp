/*
 * Makes a world ready for navigation; surfaces and agents look the service up through their world,
 * and without it Bake logs an error and returns false.
 */
#include "engine/nav/nav_module.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/navigation.h"

namespace ss {

void InstallNav(World& world) {
    world.registry().Register<NavMeshSurface>("NavMeshSurface");
    world.registry().Register<NavMeshAgent>("NavMeshAgent");
    world.AddService(std::make_unique<Navigation>(world));
}

}  // namespace ss
