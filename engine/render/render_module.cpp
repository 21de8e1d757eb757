/*
 * Makes the render components and asset loaders known to one world: component types go into its
 * registry under the names given here, and loaders go to its asset database.
 */
#include "engine/render/render_module.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/assets.h"

namespace ss {

void InstallRender(World& world) {
    Registry& r = world.registry();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<Renderer>("Renderer");
    // The second type argument is the registered base, so the three concrete renderers are tied to
    // Renderer, which holds their shared materials and castShadows fields.
    r.Register<MeshRenderer, Renderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
    r.Register<LineRenderer, Renderer>("LineRenderer");
    r.Register<MeshFilter, Component>("MeshFilter");
    r.Register<ParticleSystem, Component>("ParticleSystem");
    r.Register<RenderSettings, Component>("RenderSettings");

    // Loaders belong to this world's asset database, so another world needs its own InstallRender
    // call.
    RegisterTextureLoader(world.assets());
    RegisterMaterialLoader(world.assets());
    RegisterMeshLoader(world.assets());
    RegisterModelLoader(world.assets());
}

}  // namespace ss
