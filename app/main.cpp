#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "app/game_app.h"

int main(int argc, char** argv) {
    ss::AppOptions options;
    CLI::App cli{"Sector Strike: a first-person shooter"};
    cli.add_option("--content", options.contentDir, "content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--profile", options.profilePath, "player profile (SQLite file)");
    cli.add_option("--seed", options.seed, "seed of the random generator");
    cli.add_option("--frames", options.frames, "stop after this many frames (0: run until the game quits)");
    cli.add_option("--dt", options.frameTime, "fixed frame time in seconds")->check(CLI::PositiveNumber);
    cli.add_flag("--headless", options.headless, "no window, no audio device (the default without a display)");
    cli.add_flag("--validate", options.validate, "load every scene of the build, check the content rules and exit");
    cli.add_flag("--drive", options.drive, "read automation commands (JSON lines) on standard input");
    cli.add_flag("--autoplay", options.autoplay, "the built-in player plays missions from the consent screen on");
    cli.add_option("--missions", options.missions, "missions autoplay plays")->check(CLI::PositiveNumber);
    cli.add_option("--env", options.environment, "environment autoplay plays (1 to 3)")->check(CLI::Range(1, 3));
    cli.add_option("--events", options.eventsFile, "write every advertising and analytics call to this file (JSON lines)");
    cli.add_option("--log", options.logFile, "write the engine log to this file instead of standard error");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    return ss::RunGame(options);
}
