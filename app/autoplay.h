#pragma once
#include <memory>
#include <ostream>

namespace ss {

class World;
struct AppOptions;

// The built-in player. Called before every frame, it looks at the game as a player would (the
// active scene, the HUD, what the crosshair shows, where the enemies are) and works the same
// controls a person uses: UI taps and the FPS framework's input. It prints one line per mission
// and a summary to `out`.
class Autoplay {
public:
    Autoplay(World& world, const AppOptions& options, std::ostream& out);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Decides this frame's input. Returns false once every mission is played (or the run failed).
    bool BeforeFrame();
    // 0 when every mission was won, 1 otherwise.
    int exitCode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ss
