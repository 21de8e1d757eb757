#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace ss {

class World;

struct AppOptions {
    std::filesystem::path contentDir = SS_DEFAULT_CONTENT_DIR;
    std::filesystem::path profilePath;  // empty: the user's data directory
    uint64_t seed = 1;
    int64_t frames = 0;
    double frameTime = 1.0 / 60.0;
    bool fixedFrameTime = false;  // --dt given: a window steps the game by it too, not by the clock
    bool headless = false;        // --headless: no window even with a display (none opens without one)
    bool windowed = false;        // set by RunGame once a window is open: sound and links go to the desktop
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowSizeGiven = false;  // --window: a headless run lays its UI out for that size too
    bool fullscreen = false;
    std::filesystem::path screenshot;  // saved (PNG) after --frames frames in a window, then exit
    std::filesystem::path logFile;     // empty: DefaultLogPath()
    bool verbose = false;              // the log's lines on standard error too
    bool progressLine = false;         // autoplay rewrites a line in place while a mission plays (a terminal)
    std::filesystem::path eventsFile;  // JSON lines of every advertising and analytics call
    std::filesystem::path record;      // every input the session receives (JSON lines)
    std::filesystem::path replay;      // a recording to play back headless, on its own profile in memory
    std::filesystem::path audioOut;    // the sound mix as a WAV file (instead of the device)
    bool drive = false;                // automation commands on standard input
    bool validate = false;             // check all content and exit
    bool autoplay = false;             // the built-in player plays missions
    int missions = 3;                  // how many missions autoplay plays
    int environment = 0;               // autoplay's environment (1 to 3); 0: the first open one
    // Autoplay appends one line per mission here (see Autoplay::RecordLine) when set.
    std::filesystem::path recordFile;
};

// Where the profile lives unless --profile says otherwise: $XDG_DATA_HOME/sector-strike/profile.db
// or ~/.local/share/sector-strike/profile.db.
std::filesystem::path DefaultProfilePath();

// Where the log goes unless --log says otherwise: $XDG_STATE_HOME/sector-strike/sector-strike.log or
// ~/.local/state/sector-strike/sector-strike.log.
std::filesystem::path DefaultLogPath();

// A world with every module installed, the content root set and the build's scene list read.
// Throws ContentError or ProfileError.
std::unique_ptr<World> CreateGameWorld(const AppOptions& options);

// Runs the game; returns the process exit code.
int RunGame(const AppOptions& options);

}  // namespace ss
