// Runs the sweep's missions as child processes, shows progress and writes the results.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/sweep.h"
#include "engine/scene/assets.h"

// The child processes get this process's environment through this variable, which POSIX leaves to
// the program to declare.
extern char** environ;

namespace ss {
namespace {

// One mission to run. environment and level count from 1, since the economy's kinds are looked up
// at each minus one. command is the text shown in the job list and in error messages; the child's
// real arguments come from Words.
struct Job {
    int environment = 0, level = 0;
    uint64_t seed = 0;
    std::string command;
    std::filesystem::path output;
    pid_t pid = 0;
};

std::vector<std::string> Words(const SweepOptions& o, const Job& j) {
    std::vector<std::string> w = {o.executable.string(),
                                  "mission",
                                  "--content",
                                  o.contentDir.string(),
                                  "--env",
                                  std::to_string(j.environment),
                                  "--level",
                                  std::to_string(j.level),
                                  "--seed",
                                  std::to_string(j.seed)};
    if (o.fresh) w.push_back("--fresh-loadout");
    return w;
}

// Starts one mission without waiting for it and returns its pid, or -1 when it could not be
// started. Its standard output goes to the job's file, which RunSweep reads once the child has
// ended, and its standard error to a file beside it: e1_l2_s7.csv gets e1_l2_s7.csv.err.
pid_t Spawn(const SweepOptions& o, const Job& j) {
    std::vector<std::string> words = Words(o, j);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of words, so words must stay alive and unchanged until
    // posix_spawn returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, j.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string err = j.output.string() + ".err";
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Missions run side by side, so none of them may wait for the terminal or take its input.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, and it does not search PATH:
    // the first word must be a path to the executable.
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

std::string Clock(double seconds) {
    // Rounding comes before the choice of format, so 3599.6 seconds read 1h00m and not 60m00s; 125
    // seconds read 2m05s.
    int s = static_cast<int>(std::lround(seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%dh%02dm", s / 3600, s / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%dm%02ds", s / 60, s % 60);
    return text;
}

}  // namespace

int RunSweep(const SweepOptions& o) {
    auto minWin = ParseWinFraction(o.minWin);
    if (!minWin) {
        std::fprintf(stderr, "sector-strike: sweep: --min-win %s: expected a fraction such as 2/3 or 0.5\n",
                     o.minWin.c_str());
        return 2;
    }
    // The missions load their content themselves; this copy supplies the kind of a mission that
    // broke down and goes into the HTML report.
    const std::optional<Economy> loaded = LoadEconomyOrReport(o.contentDir);
    if (!loaded) return 1;
    const Economy& economy = *loaded;
    std::vector<int> levels = o.levels;
    if (levels.empty())
        for (int n = 1; n <= kSweepLevels; ++n) levels.push_back(n);
    std::vector<Job> jobs;
    const std::filesystem::path jobDir = o.out / "jobs";
    // Each environment and level gets the same run of seeds: with firstSeed 100 and seeds 3 they
    // are 100, 101 and 102. The three numbers also make the file name, so parallel jobs with
    // different numbers never write to the same file.
    for (int env : o.environments)
        for (int level : levels)
            for (int s = 0; s < o.seeds; ++s) {
                Job j;
                j.environment = env;
                j.level = level;
                j.seed = o.firstSeed + static_cast<uint64_t>(s);
                j.command = MissionCommand(o, env, level, j.seed);
                j.output = jobDir / ("e" + std::to_string(env) + "_l" + std::to_string(level) + "_s" +
                                     std::to_string(j.seed) + ".csv");
                jobs.push_back(j);
            }
    // Listing ends here, before any directory is made or process started.
    if (o.jobsList) {
        for (const Job& j : jobs) std::printf("%s\n", j.command.c_str());
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(jobDir, ec);
    if (ec) {
        std::fprintf(stderr, "sector-strike: sweep: cannot make %s: %s\n", jobDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown; at least one mission must run
    // or the loop below would have nothing to wait for.
    const int parallel =
        std::max(1, o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency()));
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const auto start = std::chrono::steady_clock::now();
    // Maps the pid of each running child to its index in jobs. next is the first job not yet
    // started and done counts the finished ones, so the jobs between them are those in running.
    std::map<pid_t, size_t> running;
    std::vector<MissionResult> results;
    size_t next = 0, done = 0;
    int won = 0, broken = 0;
    while (done < jobs.size()) {
        // Fills the free slots, then waits for one child to end. With 10 jobs and 4 slots, jobs 0
        // to 3 start at once and job 4 starts when the first of them is done.
        while (running.size() < static_cast<size_t>(parallel) && next < jobs.size()) {
            pid_t pid = Spawn(o, jobs[next]);
            if (pid < 0) {
                std::fprintf(stderr, "sector-strike: sweep: cannot start %s\n", jobs[next].command.c_str());
                return 1;
            }
            running[pid] = next++;
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const Job& j = jobs[it->second];
        running.erase(it);
        ++done;
        std::ifstream in(j.output);
        std::string line;
        std::optional<MissionResult> r;
        // Only the first line of the output is read as the result. An empty file or a line that
        // does not parse leaves r empty, and a good row still does not count if the child was
        // killed or exited with a nonzero status.
        if (std::getline(in, line)) r = ParseCsvRow(line);
        if (!r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // A mission that crashed counts as stuck, and says where to look.
            ++broken;
            std::fprintf(
                stderr,
                "%ssector-strike: sweep: environment %d level %d seed %llu broke down (%s); see %s.err\n",
                terminal ? "\r\033[K" : "", j.environment, j.level, static_cast<unsigned long long>(j.seed),
                WIFSIGNALED(status) ? "signal" : "no result", j.output.c_str());
            MissionResult s;
            s.environment = j.environment;
            s.level = j.level;
            s.seed = j.seed;
            s.kind = economy.kinds[static_cast<size_t>(j.environment - 1)][static_cast<size_t>(j.level - 1)];
            s.outcome = "stuck";
            r = s;
        }
        won += r->outcome == "won" ? 1 : 0;
        results.push_back(*r);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Average time per finished mission times the missions left: 40 seconds for 4 of 10 give
        // 60 more. done is at least 1 here.
        const double left = elapsed / static_cast<double>(done) * static_cast<double>(jobs.size() - done);
        if (terminal) {
            constexpr int kBar = 30;
            // Whole-number division: 7 of 20 missions fill 210 / 20 = 10 of the 30 cells. done
            // never exceeds the total, so the count of dots cannot go negative.
            int filled = static_cast<int>(kBar * done / jobs.size());
            std::fprintf(stderr, "\r\033[K[%s%s] %zu/%zu missions, %d won, %s left",
                         std::string(filled, '#').c_str(), std::string(kBar - filled, '.').c_str(), done,
                         jobs.size(), won, Clock(left).c_str());
        } else {
            std::fprintf(stderr, "sweep: %zu/%zu environment %d level %d seed %llu %s (%d won, %s left)\n",
                         done, jobs.size(), r->environment, r->level,
                         static_cast<unsigned long long>(r->seed), r->outcome.c_str(), won,
                         Clock(left).c_str());
        }
    }
    if (terminal) std::fprintf(stderr, "\n");
    // Missions end in no fixed order when they run in parallel; sorting gives the files the same
    // row order each time.
    std::sort(results.begin(), results.end(), [](const MissionResult& a, const MissionResult& b) {
        return std::tie(a.environment, a.level, a.seed) < std::tie(b.environment, b.level, b.seed);
    });
    {
        std::ofstream csv(o.out / "sweep.csv");
        csv << CsvHeader() << "\n";
        for (const MissionResult& r : results) csv << CsvRow(r) << "\n";
        std::ofstream levels(o.out / "levels.csv");
        levels << LevelsCsv(SummariseLevels(results));
        std::ofstream html(o.out / "sweep.html");
        html << HtmlReport(results, economy, o.fresh, *minWin);
        if (!csv || !levels || !html) {
            std::fprintf(stderr, "sector-strike: sweep: cannot write the results in %s\n", o.out.c_str());
            return 1;
        }
    }
    // The jobs' own output is kept when one broke down: its standard error says why.
    if (broken == 0) std::filesystem::remove_all(jobDir, ec);
    auto under = LevelsUnder(results, *minWin);
    std::printf("sweep: %d of %zu missions won, %zu level%s under %s; %s and %s\n", won, results.size(),
                under.size(), under.size() == 1 ? "" : "s", o.minWin.c_str(), (o.out / "sweep.csv").c_str(),
                (o.out / "sweep.html").c_str());
    for (auto [env, level] : under) std::printf("under the threshold: environment %d level %d\n", env, level);
    // Success needs both: no level under the threshold and no mission broken down, even if the
    // broken one's level still won often enough.
    return under.empty() && broken == 0 ? 0 : 1;
}

}  // namespace ss
