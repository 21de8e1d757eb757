// Whole windowed frames at 1280×720: the world's step, the 3D view, the UI and the swap (with
// glFinish, so the GPU's share is counted), for the main menu and for a level with enemies.
// Needs a display; scripts/bench runs it under Xvfb with Mesa's software OpenGL without one.
// The counters split the frame so each part's owner sees their share.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/frame_renderer.h"
#include "app/game_app.h"
#include "app/window_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kDt = 1.0 / 60.0;

struct Profile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ss_window_bench_" + std::to_string(::getpid()) + ".db");
    ~Profile() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    }
};

// The game as a player meets it: the menu (past the first-run dialogs), or level 2 of
// environment 1 a few seconds in, with its first enemies on the field.
std::unique_ptr<World> Enter(const std::filesystem::path& profile, bool level) {
    AppOptions o;
    o.contentDir = SS_CONTENT_DIR;
    o.profilePath = profile;
    auto world = CreateGameWorld(o);
    world->GetService<UiSystem>()->SetScreenSize(kWidth, kHeight);
    world->prefs().SetInt(keys::IsFirstTime, 1);
    world->prefs().SetInt(keys::LanguageSelectionT, 1);
    if (!world->sceneManager().LoadSceneNow("Consent")) return nullptr;
    if (level) {
        UserStatsHolder* record = UserStatsHolder::Instance.Get();
        if (!record) return nullptr;
        record->selectedEnvID = 1;
        record->selectedLevelID = 2;
        world->prefs().SetInt(keys::ClickedLevel, 2);
    }
    if (!world->sceneManager().LoadSceneNow(level ? "1_scifi1" : "MainMenu")) return nullptr;
    for (int i = 0; i < 240; ++i) world->Step(kDt);
    return world;
}

void BM_WindowFrame(benchmark::State& state, bool level) {
    std::string why;
    auto window = GameWindow::Open({kWidth, kHeight, false, false}, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    window->SetVsync(false);  // the frame's own cost, not the display's pace
    Profile profile;
    auto world = Enter(profile.path, level);
    if (!world) {
        state.SkipWithError("the scene could not be entered");
        return;
    }
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    world->GetService<UiSystem>()->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    FrameRenderer renderer(gl::DefaultFontPath(SS_CONTENT_DIR));

    using clock = std::chrono::steady_clock;
    double step = 0, scene = 0, ui = 0, swap = 0;
    auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        auto t0 = clock::now();
        world->Step(kDt);
        auto t1 = clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.DrawScene(*world, w, h);
        glFinish();
        auto t2 = clock::now();
        renderer.DrawUi(*world, w, h);
        glFinish();
        auto t3 = clock::now();
        window->Swap();
        glFinish();
        auto t4 = clock::now();
        step += ms(t1 - t0);
        scene += ms(t2 - t1);
        ui += ms(t3 - t2);
        swap += ms(t4 - t3);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = step / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["ui_ms"] = ui / n;
    state.counters["swap_ms"] = swap / n;
    state.counters["frame_ms"] = (step + scene + ui + swap) / n;
}

BENCHMARK_CAPTURE(BM_WindowFrame, MainMenu, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowFrame, LevelWithEnemies, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace ss
