/*
 * Turns the command line into one run and hands its exit code back to the shell. Options are bound
 * to fields of the option structs, so a single parse fills them and what is not given keeps its
 * default. After the parse one branch is taken: the navmesh bake, one mission, a sweep of
 * missions, or, without a subcommand, the game itself. Window sizes and number lists arrive as
 * text and are converted after the parse. A command line that cannot be used ends with exit code 2
 * before any of these runs starts.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "app/nav_tiles.h"
#include "app/sweep.h"

namespace {

// "1280x720" into its two numbers; false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // The trailing %c catches leftovers: "1280x720" fills three fields and passes, "1280x720p"
    // fills four and "1280x" two, so both are refused.
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    // Both bounds are inclusive, and the caller's width and height are written only once
    // everything has passed, so a refused text leaves them as they were.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

// The options hold references to these structs and locals, so they must stay alive and in place
// until the parse is done.
int main(int argc, char** argv) {
    ss::AppOptions options;
    CLI::App cli{"Sector Strike: a first-person shooter"};
    cli.add_option("--content", options.contentDir, "content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--profile", options.profilePath, "player profile (SQLite file)");
    cli.add_option("--seed", options.seed, "seed of the random generator");
    cli.add_option("--frames", options.frames, "stop after this many frames (0: run until the game quits)");
    // The option is kept because its count, read after the parse, is what tells a frame time the
    // user gave from the default one.
    auto* dt =
        cli.add_option("--dt", options.frameTime, "fixed frame time in seconds (in a window too, when given)")
            ->check(CLI::Range(0.0001, 1.0));
    cli.add_flag("--headless", options.headless,
                 "no window, no audio device (the default without a display)");
    std::string windowSize;
    // A validator answers with an empty string to accept and with the error text to refuse. It
    // only checks here; the numbers are parsed again after the command line is known to be good.
    cli.add_option("--window", windowSize,
                   "the window's size, WxH (default 1280x720); headless, the size the UI lays out for")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            return ParseWindowSize(v, w, h) ? "" : "expected WxH, for example 1280x720 (each 64 to 16384)";
        });
    cli.add_flag("--fullscreen", options.fullscreen, "start fullscreen (F11 toggles)");
    cli.add_option("--screenshot", options.screenshot,
                   "save the frame after --frames N as PNG and exit (needs a display)");
    cli.add_flag("--validate", options.validate,
                 "load every scene of the build, check the content rules and exit");
    cli.add_flag("--drive", options.drive, "read automation commands (JSON lines) on standard input");
    cli.add_flag("--autoplay", options.autoplay,
                 "the built-in player plays missions from the consent screen on");
    cli.add_option("--missions", options.missions, "missions autoplay plays")->check(CLI::PositiveNumber);
    cli.add_option("--env", options.environment, "environment autoplay plays (1 to 3)")
        ->check(CLI::Range(1, 3));
    cli.add_option("--events", options.eventsFile,
                   "write every advertising and analytics call to this file (JSON lines)");
    cli.add_option("--audio-out", options.audioOut,
                   "mix the sound into this WAV file instead of the audio device");
    cli.add_option("--log", options.logFile,
                   "write the game's log to this file (default: " + ss::DefaultLogPath().string() + ")");
    cli.add_flag("--verbose", options.verbose, "show the game's log on standard error too");
    auto* record = cli.add_option("--record", options.record,
                                  "write every input the session receives to this file (JSON lines)");
    // These names are looked up among the options declared so far and an unknown one throws, so
    // this has to stay below them, and a renamed option must be renamed here too. With the
    // exclusion, `--replay FILE --seed 3` is a parse error rather than a replay with another seed.
    auto* replay =
        cli.add_option("--replay", options.replay, "play a recording back headless and compare its end state")
            ->check(CLI::ExistingFile);
    // The recording brings its seed, frame times and profile; a replay takes no input of its own.
    for (const char* other :
         {"--seed", "--dt", "--frames", "--profile", "--drive", "--autoplay", "--missions", "--env",
          "--validate", "--window", "--fullscreen", "--screenshot"})
        replay->excludes(cli.get_option(other));
    record->excludes(replay)->excludes(cli.get_option("--validate"));
    // `sweep` plays many missions, one process each; `mission` is one of those processes.
    cli.fallthrough();  // --content may follow a subcommand
    // The lists stay text because one argument can mix numbers and ranges; these defaults go
    // through the same parser as what the user types.
    ss::SweepOptions sweep;
    std::string sweepEnvs = "1-3", sweepLevels = "1-60";
    auto* sweepCmd =
        cli.add_subcommand("sweep", "the built-in player plays levels over seeds and reports (CSV, HTML)");
    sweepCmd->add_option("--envs", sweepEnvs, "environments, e.g. 1-3 or 2");
    sweepCmd->add_option("--levels", sweepLevels, "levels, e.g. 1-60 or 1,5,10-12");
    sweepCmd->add_option("--seeds", sweep.seeds, "seeds per level (1, 2, ...)")->check(CLI::PositiveNumber);
    sweepCmd->add_option("--first-seed", sweep.firstSeed, "the first seed");
    sweepCmd->add_option("--jobs", sweep.jobs, "missions at once (default: the core count)")
        ->check(CLI::PositiveNumber);
    sweepCmd->add_flag("--fresh-loadout", sweep.fresh,
                       "play with a fresh profile's loadout, not the progression model's");
    sweepCmd->add_option("--min-win", sweep.minWin, "share of seeds a level must win, e.g. 2/3 (default)");
    sweepCmd->add_option("--out", sweep.out, "folder for sweep.csv and sweep.html (default: sweep)");
    sweepCmd->add_flag("--jobs-list", sweep.jobsList,
                       "print one command line per mission instead of running them");
    ss::MissionOptions mission;
    // Its --env and --seed are separate from the game's options of the same names. Written after
    // `mission` they fill the mission's fields; written before it they fill the game's options,
    // which the mission branch does not read.
    auto* missionCmd = cli.add_subcommand(
        "mission", "plays one mission from the progression model's profile, prints a CSV row");
    missionCmd->add_option("--env", mission.environment, "environment (1 to 3)")
        ->required()
        ->check(CLI::Range(1, 3));
    missionCmd->add_option("--level", mission.level, "level (1 to 60)")->required()->check(CLI::Range(1, 60));
    missionCmd->add_option("--seed", mission.seed, "seed of the random generator");
    missionCmd->add_flag("--fresh-loadout", mission.fresh, "a fresh profile's loadout");
    bool navCheck = false;
    auto* navCmd = cli.add_subcommand(
        "nav-tiles", "bakes the navmesh tile files content/nav/ that level starts copy instead of baking");
    navCmd->add_flag("--check", navCheck, "only compare them with a fresh bake; exit 1 if they differ");
    try {
        // Asking for help also arrives as an exception. exit() prints the help or the error and
        // gives 0 for help, and its various error codes are folded into 2.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    // A subcommand converts to true when it was named on the command line. The content folder is
    // made absolute so that it no longer depends on the working directory.
    if (*navCmd) return ss::RunNavTiles(std::filesystem::absolute(options.contentDir), navCheck);
    if (*sweepCmd || *missionCmd) {
        const std::filesystem::path content = std::filesystem::absolute(options.contentDir);
        if (*missionCmd) {
            mission.contentDir = content;
            // The log and recording paths belong to the main command, and can still be written
            // after `mission` because of the fallthrough.
            mission.logFile = options.logFile;
            mission.record = options.record;
            return ss::RunMission(mission);
        }
        sweep.contentDir = content;
        std::error_code ec;
        // The sweep starts this same program again for its missions. On Linux the link names the
        // running binary even when it was started through PATH; argv[0] is the fallback where the
        // link cannot be read.
        sweep.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) sweep.executable = std::filesystem::absolute(argv[0]);
        sweep.environments = ss::ParseNumberList(sweepEnvs, ss::kSweepEnvironments);
        sweep.levels = ss::ParseNumberList(sweepLevels, ss::kSweepLevels);
        // An empty list means that the text named nothing usable, so the sweep stops here rather
        // than run without missions.
        if (sweep.environments.empty() || sweep.levels.empty()) {
            std::fprintf(stderr,
                         "sector-strike: sweep: --envs and --levels take numbers and ranges such as 1-3,5\n");
            return 2;
        }
        return ss::RunSweep(sweep);
    }
    options.fixedFrameTime = dt->count() > 0;
    // The text has already passed the validator, so the parse succeeds and the flag becomes true;
    // without --window the default size and the flag stay untouched.
    if (!windowSize.empty())
        options.windowSizeGiven = ParseWindowSize(windowSize, options.windowWidth, options.windowHeight);
    // The picture is taken after the last frame, so a run without a frame limit would have no
    // moment to take it.
    if (!options.screenshot.empty() && options.frames <= 0) {
        std::fprintf(stderr, "sector-strike: --screenshot needs --frames N\n");
        return 2;
    }
    return ss::RunGame(options);
}
