/*
 * Runs the game as a child process whose standard input, output and error are files in a temporary
 * folder, then reads those files back once the child has ended. With files there is no pipe buffer
 * that could fill and stall the child while the parent waits. The folder goes away when RunGame
 * returns, so the GameRun holds copies of the text.
 */
#include "support/run_game.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/world_fixture.h"

namespace ss::test {

std::vector<std::string> GameRun::lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

namespace {
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

GameRun RunGame(const std::vector<std::string>& args, const std::string& input) {
    TempDir io;
    io.Write("in", input);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open((io / "in").c_str(), O_RDONLY);
        int out = open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The game's default log goes to this run's own folder, not the user's.
        setenv("XDG_STATE_HOME", io.path().c_str(), 1);
        std::vector<char*> argv;
        std::string exe = SS_GAME_BINARY;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    GameRun r;
    // A normal exit keeps its code; death by a signal gives 128 plus the signal's number, so
    // SIGABRT (6) reads as 134. A failed execv shows up as 127.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = Slurp(io / "out");
    r.err = Slurp(io / "err");
    // Slurp returns an empty string for a file that does not exist, so a run without this log is
    // no error.
    r.defaultLog = Slurp(io / "sector-strike" / "sector-strike.log");
    r.defaultLogPath = (io / "sector-strike" / "sector-strike.log").string();
    return r;
}

}  // namespace ss::test
