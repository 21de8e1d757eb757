/*
 * Sets up the framework on a world by running its four installers in turn, services first and
 * effects last.
 */
#include "framework/framework_module.h"

#include "framework/ai/ai_module.h"
#include "framework/fps/fps_module.h"
#include "framework/fx/fx_module.h"
#include "framework/services/services_module.h"

namespace ss {

void InstallFramework(World& world) {
    InstallFrameworkServices(world);
    InstallFps(world);
    InstallAi(world);
    InstallFx(world);
}

}  // namespace ss
