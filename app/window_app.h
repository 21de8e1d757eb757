#pragma once
// Windowed play: an SDL window with an OpenGL 3.3 core context, the frame loop at the display's
// pace, desktop input, the screen-sleep setting and screenshots.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/desktop_input.h"
#include "app/frame_renderer.h"

struct SDL_Window;

namespace ss {

class Autoplay;
class Driver;
class World;
struct AppOptions;

// The longest frame the game clocks are told of: after a stall (a dragged window, a slow load)
// the game goes on from where it was rather than jumping.
inline constexpr double kMaxFrameTime = 0.1;

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool DisplayNamed();

class GameWindow {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool hidden = false;  // for benchmarks and tests that only need the context
    };
    // Null, with `error` saying why, when there is no display or no GL 3.3 core context.
    static std::unique_ptr<GameWindow> Open(const Settings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    void ToggleFullscreen();
    // Whether the swap waits for the display (vsync could be turned on).
    bool vsync() const { return vsync_; }
    void SetVsync(bool on);
    // The display's refresh rate in frames a second (60 when it does not say).
    int refreshRate() const;
    void Swap();

private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool vsync_ = false;
};

// The game running in a window: events to the input, the world's frames drawn and shown.
class WindowedGame {
public:
    // Throws gl::GlError when the renderers cannot start (a shader, the font file).
    WindowedGame(GameWindow& window, World& world, const AppOptions& options);

    // The interactive loop, until the game quits, the window closes, autoplay is done or --frames
    // (and then --screenshot) are through. Returns the exit code.
    int Run(Autoplay* bot);
    // Draws and shows every frame the driver steps, and takes the window's events in between.
    void Attach(Driver& driver);
    // Steps the world by one frame in place of World::Step (an input recording notes each frame).
    void SetFrameStep(std::function<void(double dt)> step) { frameStep_ = std::move(step); }

    // Handles waiting events; false once the window was closed.
    bool PumpEvents();
    // Draws the current frame into the back buffer and saves it; false when the file cannot be written.
    bool Screenshot(const std::filesystem::path& file);

private:
    void BeforeFrame();  // sizes, mouse mode, screen saver
    void Draw();
    void Pace(std::chrono::steady_clock::time_point frameStart);

    GameWindow& window_;
    World& world_;
    const AppOptions& options_;
    FrameRenderer renderer_;
    DesktopInput input_;
    int width_ = 0, height_ = 0;  // the drawable
    bool relativeMouse_ = false;
    int screenSaverState_ = -1;  // unknown, off (0) or on (1)
    bool closed_ = false;
    int fastFrames_ = 0;  // frames the swap plainly did not wait for the display
    std::function<void(double)> frameStep_;
};

}  // namespace ss
