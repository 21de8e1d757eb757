// Frame cost of the 3D renderer on a real level: environment 1 with its enemies, drawn at 1280×720.
// Needs a display (run under xvfb-run; Mesa's llvmpipe is the reference). Set SS_SCENE_BENCH_PNG to a
// file name to keep the last frame as a picture.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "bench/gl_bench_context.h"
#include "engine/core/world.h"
#include "engine/gl/gl_framebuffer.h"
#include "engine/gl/scene_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "game/level/level_handler.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Level `level` of environment 1 entered as from the menu, played for a few seconds so the enemies
// are out.
std::unique_ptr<World> StartLevel(const std::filesystem::path& profile, int level) {
    AppOptions o;
    o.contentDir = SS_CONTENT_DIR;
    o.profilePath = profile;
    auto world = CreateGameWorld(o);
    world->prefs().SetInt(keys::IsFirstTime, 1);
    if (!world->sceneManager().LoadSceneNow("Consent")) return nullptr;
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    if (!record) return nullptr;
    record->selectedEnvID = 1;
    record->selectedLevelID = level;
    world->prefs().SetInt(keys::ClickedLevel, level);
    if (!world->sceneManager().LoadSceneNow("1_scifi1")) return nullptr;
    for (int i = 0; i < 180; ++i) world->Step(1.0 / 60.0);
    return world;
}

void BM_SceneRenderLevel(benchmark::State& state) {
    GlBenchContext ctx(kWidth, kHeight);
    if (!ctx.error().empty()) {
        state.SkipWithError(ctx.error().c_str());
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("ss_scene_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        auto world = StartLevel(dir / "profile.db", static_cast<int>(state.range(0)));
        if (!world) {
            state.SkipWithError("level 1_scifi1 did not start");
            return;
        }
        gl::GlTextureCache textures;
        gl::SceneRenderer renderer(textures);
        renderer.Draw(*world, kWidth, kHeight);  // uploads
        glFinish();
        for (auto _ : state) {
            renderer.Draw(*world, kWidth, kHeight);
            glFinish();  // llvmpipe rasterises here: the frame is only done when it returns
        }
        const auto& s = renderer.lastFrame();
        state.counters["draws"] = s.meshDraws;
        state.counters["culled"] = s.culled;
        state.counters["particles"] = s.particles;
        state.counters["enemies"] =
            LevelHandler::instance.Get() ? LevelHandler::instance.Get()->SpawnEnemies.size() : 0;
        if (const char* png = std::getenv("SS_SCENE_BENCH_PNG"))
            gl::WritePng(png, kWidth, kHeight, gl::ReadPixels(kWidth, kHeight));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneRenderLevel)->Arg(2)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ss
