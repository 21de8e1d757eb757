/*
 * Adds the Application service unless the world already has one, making repeated calls harmless.
 */
#include "engine/platform/platform_module.h"

#include "engine/platform/application.h"

namespace ss {

void InstallPlatform(World& world) {
    if (!world.GetService<Application>()) world.AddService(std::make_unique<Application>(world));
}

}  // namespace ss
