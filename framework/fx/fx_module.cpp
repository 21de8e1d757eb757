/*
 * Adds the fracture types to the world's registry, taking a registered MeshFracture as the sign
 * that the work is done.
 */
#include "framework/fx/fx_module.h"

#include "engine/core/world.h"
#include "framework/fx/mesh_fracture.h"

namespace ss {

void InstallFx(World& world) {
    Registry& r = world.registry();
    if (r.Find(typeid(MeshFracture))) return;
    r.Register<MeshFracture>("MeshFracture");
    r.Register<FractureRecord, Component>("FractureRecord");
    r.Register<FractureDebris>("FractureDebris");
}

}  // namespace ss
