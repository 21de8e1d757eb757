#include "engine/engine_module.h"

#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/world.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/platform_module.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_rules.h"
#include "engine/ui/ui_module.h"

namespace ss {

void InstallEngine(World& world, const EngineOptions& options) {
    // The content rules of `--validate` run in the order they are added, engine's first.
    AddBindingRule(world);
    AddClipEventRule(world);
    // Physics before navigation: navmeshes are baked from colliders.
    InstallPhysics(world);
    InstallNav(world);
    InstallAnim(world);
    InstallAudio(world, options.audioDevice, options.audioOut);
    InstallRender(world);
    InstallUi(world);
    InstallPlatform(world);
}

}  // namespace ss
