#include "app/game_app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/autoplay.h"
#include "app/driver.h"
#include "app/input_recording.h"
#include "app/validate.h"
#include "app/window_app.h"
#include "engine/core/world.h"
#include "engine/engine_module.h"
#include "engine/platform/application.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "framework/framework_module.h"
#include "framework/services/services_module.h"
#include "game/game_module.h"
#include "game/profile/profile_keys.h"

namespace ss {

std::filesystem::path DefaultProfilePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "sector-strike" / "profile.db";
}

std::filesystem::path DefaultLogPath() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "sector-strike" / "sector-strike.log";
}

std::unique_ptr<World> CreateGameWorld(const AppOptions& options) {
    auto world = std::make_unique<World>(options.seed);
    // Checking content never touches the player's profile, nor does a replay (it brings its own).
    if (!options.validate && options.replay.empty())
        world->SetProfile(ProfileStore::Open(
            options.profilePath.empty() ? DefaultProfilePath() : options.profilePath, keys::Schema()));
    InstallEngine(*world, {.audioDevice = options.windowed, .audioOut = options.audioOut});
    if (!options.windowed) world->GetService<Application>()->SetUrlOpener(Application::RecordOnlyOpener());
    InstallFramework(*world);
    InstallGame(*world);
    if (!options.eventsFile.empty() && !SetServiceEventsFile(*world, options.eventsFile))
        throw ContentError("cannot write the events file " + options.eventsFile.string());
    world->assets().SetContentRoot(options.contentDir);
    world->sceneManager().LoadBuildSettings();
    return world;
}

namespace {

// Writes whatever the last frame left pending (a driver's setpref, a tap between frames); false,
// with the reason on standard error, when the profile cannot take it.
bool CommitProfile(World& world) {
    try {
        world.prefs().Commit();
        return true;
    } catch (const ProfileError& e) {
        std::fprintf(stderr, "sector-strike: %s\n", e.what());
        return false;
    }
}

}  // namespace

int RunGame(const AppOptions& requested) {
    AppOptions options = requested;
    // The game's diagnostic lines go to a file, so a terminal shows the run's own output (mission
    // lines, warnings, errors); --verbose puts them on standard error as well.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile(nullptr, &std::fclose);
    if (!options.logFile.empty()) {
        logFile.reset(std::fopen(options.logFile.c_str(), "w"));
        if (!logFile) {
            std::fprintf(stderr, "sector-strike: cannot write the log file %s\n", options.logFile.c_str());
            return 2;
        }
    } else if (!options.validate) {  // checking content writes no log
        const std::filesystem::path path = DefaultLogPath();
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        logFile.reset(std::fopen(path.c_str(), "w"));
        if (logFile)
            std::fprintf(stderr, "sector-strike: the log is in %s\n", path.c_str());
        else
            std::fprintf(stderr,
                         "sector-strike: cannot write the log file %s; the log goes to standard error\n",
                         path.c_str());
    }
    // A replay runs headless with the recorded seed; its profile is the recording's, in memory.
    std::optional<Recording> recording;
    if (!options.replay.empty()) {
        try {
            recording = Recording::Read(options.replay);
        } catch (const RecordingError& e) {
            std::fprintf(stderr, "sector-strike: %s\n", e.what());
            return 2;
        }
        options.seed = recording->seed;
        options.headless = true;
    }
    // A window opens unless asked not to, or there is no display to open it on.
    std::unique_ptr<GameWindow> window;
    if (!options.headless && !options.validate) {
        std::string why;
        window = GameWindow::Open({options.windowWidth, options.windowHeight, options.fullscreen}, why);
        if (!window && !options.screenshot.empty()) {
            std::fprintf(stderr, "sector-strike: --screenshot needs a display: %s\n", why.c_str());
            return 2;
        }
        if (!window && DisplayNamed())
            std::fprintf(stderr, "sector-strike: no window (%s); running headless\n", why.c_str());
    } else if (!options.screenshot.empty()) {
        std::fprintf(stderr, "sector-strike: --screenshot needs a display and a window (not --headless)\n");
        return 2;
    }
    options.windowed = window != nullptr;
    options.progressLine = options.autoplay && isatty(STDOUT_FILENO);
    std::unique_ptr<World> world;
    try {
        world = CreateGameWorld(options);
    } catch (const ProfileError& e) {
        std::fprintf(stderr, "sector-strike: %s\n", e.what());
        return 2;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "sector-strike: %s\n", e.what());
        return 1;
    }
    if (recording) recording->LoadProfile(*world);
    // Declared after the world, so it is gone before the world is.
    std::unique_ptr<InputRecorder> recorder;
    if (!options.record.empty() && !options.validate) {
        try {
            recorder = std::make_unique<InputRecorder>(*world, options.seed, options.record);
        } catch (const RecordingError& e) {
            std::fprintf(stderr, "sector-strike: %s\n", e.what());
            return 2;
        }
    }
    if (options.validate) {
        ContentValidator validator;
        auto problems = validator.Run(*world);
        for (const auto& p : problems)
            std::printf("%s: %s%s%s\n", p.file.c_str(), p.where.c_str(), p.where.empty() ? "" : ": ",
                        p.what.c_str());
        std::printf("%zu problem%s in %zu scene%s\n", problems.size(), problems.size() == 1 ? "" : "s",
                    world->sceneManager().buildScenes().size(),
                    world->sceneManager().buildScenes().size() == 1 ? "" : "s");
        return problems.empty() ? 0 : 1;
    }
    // Standard output carries the run's own output only (the driver's replies, autoplay's lines).
    std::vector<std::pair<Log::Sink, LogLevel>> sinks;
    if (logFile) sinks.emplace_back(StreamSink(logFile.get()), LogLevel::Info);
    const bool everythingOnTerminal = options.verbose || !logFile;
    sinks.emplace_back(StreamSink(stderr), everythingOnTerminal ? LogLevel::Info : LogLevel::Warning);
    // Warnings from setting the world up (no audio device...) came before there was a sink.
    for (size_t i = 0; i < world->log().historySize(); ++i) {
        LogLineView kept = world->log().historyLine(i);
        if (kept.level < LogLevel::Warning) continue;
        const LogLine line{kept.level, std::string(kept.text)};
        for (auto& [sink, level] : sinks) sink(line);
    }
    for (auto& [sink, level] : sinks) world->log().AddSink(sink, level);
    // Without a window the UI keeps its own size unless one is asked for, so layouts can be
    // checked headless at any window shape.
    if (!window && options.windowSizeGiven)
        if (auto* ui = world->GetService<UiSystem>())
            ui->SetScreenSize(static_cast<float>(options.windowWidth),
                              static_cast<float>(options.windowHeight));
    const auto& build = world->sceneManager().buildScenes();
    if (build.empty() || !world->sceneManager().LoadSceneNow(build.front())) {
        std::fprintf(stderr, "sector-strike: the first scene of the build could not be loaded\n");
        return 1;
    }
    if (recording) return PlayBack(*world, *recording, std::cout, std::cerr);
    // The end of a recorded session: its end state is the recording's last line.
    auto finishRecording = [&] {
        if (!recorder) return true;
        try {
            recorder->Finish();
            return true;
        } catch (const RecordingError& e) {
            std::fprintf(stderr, "sector-strike: %s\n", e.what());
            return false;
        }
    };
    // Drawing starts before the first frame; the renderers go before the window's context.
    std::unique_ptr<WindowedGame> windowed;
    if (window) {
        try {
            windowed = std::make_unique<WindowedGame>(*window, *world, options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sector-strike: cannot draw the game: %s\n", e.what());
            return 1;
        }
    }
    if (options.drive) {
        Driver driver(*world, options.frameTime);
        if (windowed) windowed->Attach(driver);
        if (recorder) {
            driver.SetFrameStep([&](double dt) { recorder->Step(dt); });
            driver.SetCommandHook(
                [&](const Json& command, bool done) { recorder->DriverCommand(command, done); });
        }
        driver.Run(std::cin, std::cout);
        const bool recorded = finishRecording();
        return CommitProfile(*world) && recorded ? 0 : 1;
    }
    std::unique_ptr<Autoplay> bot;
    if (options.autoplay) bot = std::make_unique<Autoplay>(*world, options, std::cout);
    int code = 0;
    if (windowed) {
        if (recorder) windowed->SetFrameStep([&](double dt) { recorder->Step(dt); });
        code = windowed->Run(bot.get());
    } else {
        auto* app = world->GetService<Application>();
        for (int64_t frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
            if (bot && !bot->BeforeFrame()) break;
            if (recorder)
                recorder->Step(options.frameTime);
            else
                world->Step(options.frameTime);
            if (app->quitRequested()) break;
        }
        code = bot ? bot->exitCode() : 0;
    }
    const bool recorded = finishRecording();
    return CommitProfile(*world) && recorded && code == 0 ? 0 : (code ? code : 1);
}

}  // namespace ss
