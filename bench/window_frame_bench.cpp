// Whole windowed frames at 1280×720: the world's step, the 3D view, the UI and the swap (with
// glFinish, so the GPU's share is counted), for the main menu and for a level with enemies;
// `frame_ms` is a whole frame as the game draws it, the other times come from frames split in parts.
// Needs a display; scripts/bench runs it under Xvfb with Mesa's software OpenGL without one.
// The counters split the frame so each part's owner sees their share. SS_WINDOW_BENCH_PNG=DIR keeps
// each case's last frame there as a picture.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frame_renderer.h"
#include "app/game_app.h"
#include "app/window_app.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"
#include "game/enemies/boss_ai_script.h"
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

// FourSoldiersUndrawn: the same scene with the soldiers' renderers off, so the difference is what
// four drawn, skinned characters cost.
enum class Case { MainMenu, Level, FourEnemiesAndABoss, FourSoldiersUndrawn };

// Four soldiers 6 to 9 m ahead of the player and level 10's walking boss behind them, all in
// view and animated, their minds and guns off so the player stays alive and they stay put.
void LineUpEnemies(World& world, bool drawSoldiers) {
    GameObject* player = world.FindWithTag("Player");
    GameObject* boss = nullptr;
    if (BossAIScript* b = world.FindObjectOfType<BossAIScript>()) boss = &b->gameObject();
    if (!player) return;
    const Transform& cam = *player->transform().Find("Camera");
    Vector3 forward = cam.forward();
    forward.y = 0;
    forward = forward.normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    const Vector3 feet = player->transform().position();
    const char* goons[] = {"goon_trooper", "goon_scout", "goon_heavy", "goon_elite"};
    for (int i = 0; i < 4; ++i) {
        GameObject* prefab = world.assets().LoadPrefab(std::string("prefabs/enemies/") + goons[i] + ".json");
        if (!prefab) continue;
        Vector3 at = feet + forward * (6.0f + 1.0f * static_cast<float>(i)) +
                     right * (-3.0f + 2.0f * static_cast<float>(i));
        at.y = 0;
        GameObject* g = world.Instantiate(*prefab, at, Quaternion::LookRotation(-forward));
        if (!g) continue;
        if (auto* b = g->GetComponent<AiBehaviour>()) b->SetEnabled(false);
        if (auto* gun = g->GetComponent<AiGun>()) gun->SetEnabled(false);
        if (!drawSoldiers)
            for (Renderer* r : g->GetComponentsInChildren<Renderer>()) r->SetEnabled(false);
    }
    if (boss) {
        Vector3 at = feet + forward * 10.0f + right * 1.0f;
        at.y = 0;
        boss->transform().SetPositionAndRotation(at, Quaternion::LookRotation(-forward));
        if (auto* b = boss->GetComponent<BossAIScript>()) b->SetEnabled(false);
    }
}

// The game as a player meets it: the menu (past the first-run dialogs), level 2 of environment 1
// a few seconds in with its first enemies on the field, or level 10 (a boss level) with four
// soldiers and the boss lined up in view.
std::unique_ptr<World> Enter(const std::filesystem::path& profile, Case which) {
    const bool level = which != Case::MainMenu;
    const bool lineUp = which == Case::FourEnemiesAndABoss || which == Case::FourSoldiersUndrawn;
    const int levelNumber = lineUp ? 10 : 2;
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
        record->selectedLevelID = levelNumber;
        world->prefs().SetInt(keys::ClickedLevel, levelNumber);
    }
    if (!world->sceneManager().LoadSceneNow(level ? "1_scifi1" : "MainMenu")) return nullptr;
    for (int i = 0; i < 240; ++i) world->Step(kDt);
    if (lineUp) {
        LineUpEnemies(*world, which == Case::FourEnemiesAndABoss);
        for (int i = 0; i < 30; ++i) world->Step(kDt);
    }
    return world;
}

void BM_WindowFrame(benchmark::State& state, Case which, bool shadows = true) {
    const std::string picture =
        std::to_string(static_cast<int>(which)) + (shadows ? "" : "_no_shadows") + ".png";
    std::string why;
    auto window = GameWindow::Open({kWidth, kHeight, false, false}, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    window->SetVsync(false);  // the frame's own cost, not the display's pace
    Profile profile;
    auto world = Enter(profile.path, which);
    if (!world) {
        state.SkipWithError("the scene could not be entered");
        return;
    }
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    world->GetService<UiSystem>()->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    FrameRenderer renderer(gl::DefaultFontPath(SS_CONTENT_DIR));
    renderer.scene().SetShadows(shadows);

    // Programs and the driver's shader variants are built at their first draws: leave those out.
    for (int i = 0; i < 10; ++i) {
        world->Step(kDt);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer.Draw(*world, w, h);
        window->Swap();
    }
    glFinish();

    using clock = std::chrono::steady_clock;
    // Frames alternate: a whole one as the game draws it (step, scene and UI, swap, then glFinish so
    // the rasteriser's share is counted), timed as one; and one split into its parts, a glFinish
    // after each. The split frame's waits keep the UI's preparation from overlapping the scene's
    // drawing, which a game frame lets happen, so `frame_ms` comes from the whole frames alone.
    double whole = 0, step = 0, scene = 0, ui = 0, swap = 0;
    int64_t wholes = 0, splits = 0;
    auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    bool saved = false;
    for (auto _ : state) {
        if ((wholes + splits) % 2 == 0) {
            auto t0 = clock::now();
            world->Step(kDt);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            renderer.Draw(*world, w, h);
            window->Swap();
            glFinish();
            whole += ms(clock::now() - t0);
            ++wholes;
            continue;
        }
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
        if (const char* dir = std::getenv("SS_WINDOW_BENCH_PNG"); dir && !saved) {
            saved = true;
            FrameRenderer::SavePng(std::filesystem::path(dir) / picture, w, h);
        }
        window->Swap();
        glFinish();
        auto t4 = clock::now();
        step += ms(t1 - t0);
        scene += ms(t2 - t1);
        ui += ms(t3 - t2);
        swap += ms(t4 - t3);
        ++splits;
    }
    const double n = static_cast<double>(std::max<int64_t>(splits, 1));
    state.counters["step_ms"] = step / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["ui_ms"] = ui / n;
    state.counters["swap_ms"] = swap / n;
    state.counters["split_frame_ms"] = (step + scene + ui + swap) / n;
    state.counters["frame_ms"] = whole / static_cast<double>(std::max<int64_t>(wholes, 1));
    const auto& s = renderer.scene().lastFrame();
    state.counters["draws"] = s.meshDraws;
    state.counters["shadow_draws"] = s.shadowDraws;
    state.counters["shadow_kept"] = s.shadowKept;
    state.counters["skinned"] = s.skinned;
}

BENCHMARK_CAPTURE(BM_WindowFrame, MainMenu, Case::MainMenu)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowFrame, LevelWithEnemies, Case::Level)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowFrame, FourEnemiesAndABoss, Case::FourEnemiesAndABoss)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowFrame, FourSoldiersUndrawn, Case::FourSoldiersUndrawn)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowFrame, FourEnemiesAndABossNoShadows, Case::FourEnemiesAndABoss, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
}  // namespace ss
