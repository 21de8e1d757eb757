/*
 * Builds a ready world for the fuzz targets: profile, engine, framework and game, then content and
 * build settings.
 */
#include "fuzz/fuzz_world.h"

#include "engine/engine_module.h"
#include "engine/platform/application.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "framework/framework_module.h"
#include "game/game_module.h"

namespace ss::fuzz {

std::unique_ptr<World> MakeWorld() {
    auto world = std::make_unique<World>(1);
    world->SetProfile(ProfileStore::OpenInMemory());
    InstallEngine(*world);
    // The service is used without a null test, so it has to be present by this point.
    world->GetService<Application>()->SetUrlOpener(Application::RecordOnlyOpener());
    InstallFramework(*world);
    InstallGame(*world);
    world->assets().SetContentRoot(SS_CONTENT_DIR);
    world->sceneManager().LoadBuildSettings();
    return world;
}

}  // namespace ss::fuzz
