// The UI of the real content drawn at 1280×720 under whatever OpenGL the display offers (Mesa's
// llvmpipe under xvfb-run). The figure that matters is ms per frame, finished on the GPU: the UI
// and the 3D together must stay within 16 ms. Set SS_BENCH_SHOT to a folder to keep a picture of
// each scene's last frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game_app.h"
#include "bench/gl_bench_context.h"
#include "engine/core/world.h"
#include "engine/gl/gl_framebuffer.h"
#include "engine/gl/gl_textures.h"
#include "engine/gl/ui_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// How the scene is entered: `setUp` runs on the fresh world first (profile values, the scene
// that records the player's choice), then the scene loads and runs for `seconds` of game time.
struct Entry {
    const char* name;  // of the picture SS_BENCH_SHOT keeps
    const char* scene;
    void (*setUp)(World& world);
    double seconds;
};

void ReturningPlayer(World& world) {
    world.prefs().SetInt(keys::IsFirstTime, 1);
    world.prefs().SetInt(keys::LanguageSelectionT, 1);
}

void LevelOneChosen(World& world) {
    ReturningPlayer(world);
    world.sceneManager().LoadSceneNow("Consent");
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    record->selectedEnvID = 1;
    record->selectedLevelID = 1;
    world.prefs().SetInt(keys::ClickedLevel, 1);
    world.prefs().SetInt(keys::PoolEnvProgress, 1);
}

void DrawScene(benchmark::State& state, const Entry& entry) {
    const char* scene = entry.scene;
    GlBenchContext gl(kWidth, kHeight);
    if (!gl.error().empty()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    auto profileDir =
        std::filesystem::temp_directory_path() / ("ss-ui-bench-" + std::to_string(std::random_device{}()));
    AppOptions options;
    options.contentDir = SS_CONTENT_DIR;
    options.profilePath = profileDir / "profile.db";
    {
        std::unique_ptr<World> world = CreateGameWorld(options);
        if (entry.setUp) entry.setUp(*world);
        if (!world->sceneManager().LoadSceneNow(scene)) {
            state.SkipWithError((std::string("cannot load ") + scene).c_str());
            return;
        }
        world->GetService<UiSystem>()->SetScreenSize(kWidth, kHeight);
        for (int i = 0; i < entry.seconds * 60; ++i) world->Step(1.0 / 60);
        gl::GlTextureCache textures;
        gl::UiRenderer renderer(textures, gl::DefaultFontPath(SS_CONTENT_DIR));
        size_t items = world->GetService<UiSystem>()->DrawList().size();
        // The first frame uploads pictures and renders glyphs; later ones reuse them.
        renderer.Draw(*world, kWidth, kHeight);
        glFinish();
        for (auto _ : state) {
            glClearColor(0.1f, 0.1f, 0.1f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer.Draw(*world, kWidth, kHeight);
            glFinish();
        }
        state.counters["graphics"] = static_cast<double>(items);
        if (const char* dir = std::getenv("SS_BENCH_SHOT"))
            gl::WritePng(std::filesystem::path(dir) / (std::string(entry.name) + ".png"), kWidth, kHeight,
                         gl::ReadPixels(kWidth, kHeight));
    }
    std::error_code ec;
    std::filesystem::remove_all(profileDir, ec);
}

// The menu as a returning player sees it, the first run's language screen over it, and the
// level's HUD once level 1 has started.
void BM_MainMenuUi(benchmark::State& state) {
    DrawScene(state, {"menu", "MainMenu", ReturningPlayer, 1});
}
void BM_MainMenuFirstRunUi(benchmark::State& state) {
    DrawScene(state, {"menu_first_run", "MainMenu", nullptr, 1});
}
void BM_LevelHudUi(benchmark::State& state) {
    DrawScene(state, {"level_hud", "1_scifi1", LevelOneChosen, 4});
}
BENCHMARK(BM_MainMenuUi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainMenuFirstRunUi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelHudUi)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ss
