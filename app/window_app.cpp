/*
 * Opens a desktop window with an OpenGL 3.3 core context and plays the game's world in it. Each
 * frame takes the window's events, refreshes sizes, cursor and screen saver, applies input, steps
 * the world, draws and swaps. Run drives this loop itself, with a player or a bot, while Attach
 * hooks the same pieces into a Driver that does the stepping. Drawing uses the size that
 * BeforeFrame last stored, so BeforeFrame has to come first.
 */
#include "app/window_app.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/ui_system.h"

namespace ss {

// A variable that is set but empty counts as not set.
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// ------------------------------------------------------------------ the window

std::unique_ptr<GameWindow> GameWindow::Open(const Settings& settings, std::string& error) {
    if (!DisplayNamed()) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video cannot start: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after SDL video has started, because the destructor shuts it down again. From here
    // on a failed step can simply return: the destructor frees whatever was created, and error
    // already holds SDL's message.
    std::unique_ptr<GameWindow> w(new GameWindow());
    // These attributes must be set before the window is created, since SDL uses them to choose its
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow("Sector Strike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this has to follow its creation, which
    // also makes it current.
    w->SetVsync(true);
    return w;
}

// The context goes before its window, and video last. The screen saver is turned back on because
// BeforeFrame may have disabled it.
GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::DrawableSize(int& width, int& height) const {
    // Size in pixels, which on a high-density display can exceed WindowSize: a window of 800x600
    // may have 1600x1200 pixels.
    SDL_GL_GetDrawableSize(window_, &width, &height);
}
void GameWindow::WindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void GameWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::SetVsync(bool on) {
    // vsync_ is true only if it was asked for and the driver accepted it; Pace relies on this.
    vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a rate of 0 when it is unknown, so that case falls back to 60 as well.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void GameWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

// ------------------------------------------------------------------ the game in it

WindowedGame::WindowedGame(GameWindow& window, World& world, const AppOptions& options)
    : window_(window),
      world_(world),
      options_(options),
      renderer_(gl::DefaultFontPath(options.contentDir)),
      input_(world) {
    // A desktop window is played with the mouse and keyboard until the first touch.
    if (auto* ui = world_.GetService<UiSystem>()) ui->SetInputScheme(InputScheme::KeyboardMouse);
}

// Empties the event queue and returns false once the window was closed. closed_ is never reset
// here, so a close seen in one call still counts in later ones.
bool WindowedGame::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                                   e.window.windowID == SDL_GetWindowID(window_.sdl()))) {
            closed_ = true;
            continue;
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
            window_.ToggleFullscreen();
            continue;
        }
        input_.Handle(e);
    }
    return !closed_;
}

void WindowedGame::BeforeFrame() {
    int ww = 0, wh = 0;
    window_.DrawableSize(width_, height_);
    window_.WindowSize(ww, wh);
    // Keeps the stored size at least 1x1 for the interface and the renderer, even if the window
    // reports 0.
    width_ = std::max(1, width_);
    height_ = std::max(1, height_);
    input_.SetWindowSize(ww, wh, width_, height_);
    if (auto* ui = world_.GetService<UiSystem>())
        ui->SetScreenSize(static_cast<float>(width_), static_cast<float>(height_));

    // Mouse look holds the cursor only while a level is played and the window has the focus.
    const bool focused = (SDL_GetWindowFlags(window_.sdl()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const bool relative = focused && input_.playing();
    // SDL is called only when the wanted mode changes, not on every frame.
    if (relative != relativeMouse_) {
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        relativeMouse_ = relative;
    }

    // The game asks the screen never to sleep while it is shown; anything else is the system's call.
    if (auto* app = world_.GetService<Application>()) {
        const int wanted = app->sleepTimeout() == SleepTimeout::NeverSleep ? 0 : 1;
        if (wanted != screenSaverState_) {
            if (wanted)
                SDL_EnableScreenSaver();
            else
                SDL_DisableScreenSaver();
            screenSaverState_ = wanted;
        }
    }
}

void WindowedGame::Draw() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.Draw(world_, width_, height_);
}

bool WindowedGame::Screenshot(const std::filesystem::path& file) {
    // Draws afresh because the back buffer's content is undefined after a swap, and reads it
    // before any further swap.
    Draw();
    glReadBuffer(GL_BACK);
    return FrameRenderer::SavePng(file, width_, height_);
}

void WindowedGame::Pace(std::chrono::steady_clock::time_point frameStart) {
    using namespace std::chrono;
    const duration<double> period(1.0 / window_.refreshRate());
    const auto spent = steady_clock::now() - frameStart;
    // Some drivers accept the swap interval and still do not wait (a virtual display): a frame
    // far shorter than the display's is not paced by the swap.
    if (window_.vsync()) {
        // At 60 Hz the period is 16.7 ms, so a frame under 8.3 ms counts as fast. The third in a
        // row starts the sleeping, and one slower frame resets the count. The time is taken before
        // the sleep, so sleeping does not reset it.
        fastFrames_ = spent < period / 2 ? fastFrames_ + 1 : 0;
        if (fastFrames_ < 3) return;
    }
    if (spent < period) std::this_thread::sleep_for(period - spent);
}

int WindowedGame::Run(Autoplay* bot) {
    using clock = std::chrono::steady_clock;
    const bool fixed = options_.fixedFrameTime;
    auto last = clock::now();
    double frameTime = 1.0 / window_.refreshRate();
    // A frame limit of 0 means no limit.
    for (int64_t frame = 0; options_.frames == 0 || frame < options_.frames; ++frame) {
        const auto start = clock::now();
        if (frame > 0) frameTime = std::chrono::duration<double>(start - last).count();
        last = start;
        if (!PumpEvents()) break;
        BeforeFrame();
        if (bot) {
            if (!bot->BeforeFrame()) break;
        } else {
            input_.BeforeFrame();
        }
        // A fixed step makes the game's time independent of the clock. Otherwise the cap keeps a
        // long stall from reaching the world as one huge step.
        const double dt = fixed ? options_.frameTime : std::clamp(frameTime, 0.0, kMaxFrameTime);
        if (frameStep_)
            frameStep_(dt);
        else
            world_.Step(dt);
        if (auto* app = world_.GetService<Application>(); app && app->quitRequested()) break;
        Draw();
        window_.Swap();
        if (!fixed) Pace(start);
    }
    if (!options_.screenshot.empty()) {
        // The loop can end between taking events and BeforeFrame, so the size is refreshed before
        // the picture is taken.
        BeforeFrame();
        if (!Screenshot(options_.screenshot)) {
            std::fprintf(stderr, "sector-strike: cannot write the screenshot %s\n",
                         options_.screenshot.c_str());
            return 1;
        }
    }
    return bot ? bot->exitCode() : 0;
}

void WindowedGame::Attach(Driver& driver) {
    // The driver's first step comes before its first after-frame call, so sizes must be set now.
    // Both callbacks hold this object, which must outlive their use.
    BeforeFrame();
    driver.SetAfterFrame([this] {
        Draw();
        window_.Swap();
        if (!PumpEvents()) return false;
        BeforeFrame();
        input_.BeforeFrame();
        return true;
    });
    driver.SetScreenshot([this](const std::filesystem::path& file) {
        // The result is ignored here; a close seen now makes the next after-frame call return
        // false.
        PumpEvents();
        BeforeFrame();
        return Screenshot(file);
    });
}

}  // namespace ss
