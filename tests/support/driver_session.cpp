/*
 * Runs the game as a child process and exchanges JSON with it over two pipes, one line per command
 * and one per reply. The constructor forks and keeps the parent's ends as streams. Send writes a
 * line and blocks until the reply line is complete, and Value and PlayIntoLevelOne are built on
 * it. Quit ends the session and collects the exit code, and the destructor calls it too, so a
 * second call has to be harmless.
 */
#include "support/driver_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace ss::test {

DriverSession::DriverSession(const std::vector<std::string>& args, const std::string& logFile) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The game reads commands from standard input and replies on standard output.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // If the child kept this write end, its own input would never reach end of file after the
        // parent closes its side.
        close(toChild[1]);
        close(fromChild[0]);
        std::string exe = SS_GAME_BINARY;
        std::vector<std::string> all{exe, "--headless", "--drive", "--log", logFile};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer into the strings of `all`, so it must be complete before this loop
        // and stay unchanged until execv.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and Quit then returns 127.
        _exit(127);
    }
    close(toChild[0]);
    // With this end left open in the parent, a read would not see end of file when the game dies,
    // and Send would hang.
    close(fromChild[1]);
    to_ = fdopen(toChild[1], "w");
    from_ = fdopen(fromChild[0], "r");
}

DriverSession::~DriverSession() {
    Quit();
}

Json DriverSession::Send(const Json& command) {
    if (!to_) return Json{{"ok", false}, {"error", "the session has ended"}};
    std::fputs((command.dump() + "\n").c_str(), to_);
    // Without the flush the command could stay in the buffer while both sides wait for each other.
    std::fflush(to_);
    std::string line;
    // The character is held in an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    if (line.empty()) return Json{{"ok", false}, {"error", "no reply"}};
    return Json::parse(line);
}

Json DriverSession::Value(const Json& command) {
    Json reply = Send(command);
    // A reply without an "ok" field counts as a failure.
    if (!reply.value("ok", false)) throw std::runtime_error(command.dump() + " -> " + reply.dump());
    return reply["value"];
}

void DriverSession::PlayIntoLevelOne() {
    auto op = [](const char* name, Json args = Json::object()) {
        args["op"] = name;
        return args;
    };
    Value(op("frames", {{"n", 2}}));
    Value(op("click", {{"path", "/ConsentCanvas/Consent/Dialog/BtnYes"}}));
    Value(op("until", {{"scene", "MainMenu"}, {"timeout", 10}}));
    Value(op("frames", {{"n", 2}}));
    // The language dialog may not be there, so the click goes through Send, which reports a
    // failure instead of throwing.
    if (Send(op("click", {{"path", "/MenuCanvas/Language/BtnOk"}}))["ok"]) Value(op("frames", {{"n", 20}}));
    Value(op("click", {{"path", "/MenuCanvas/MMPanel/BtnPlay"}}));
    Value(op("frames", {{"n", 20}}));
    Value(op("click", {{"path", "/MenuCanvas/EnvPanel/Env1"}}));
    Value(op("frames", {{"n", 20}}));
    // The level panel names its buttons after their levels when it opens.
    Value(op("click", {{"path", "/MenuCanvas/LevelPanel/Pages/Page0/Level_1"}}));
    Value(op("until", {{"scene", "1_scifi1"}, {"timeout", 20}}));
    Value(op("frames", {{"n", 5}}));
    Send(op("click", {{"path", "/MainCanvas/Tutorial/BtnOk"}}));  // "how to play", on a first visit
    // The opening episode plays first, then hands the level over to the player.
    Value(op("until", {{"path", "/Player"}, {"active", true}, {"timeout", 30}}));
    Value(op("wait", {{"seconds", 2}}));  // the weapon is drawn
}

int DriverSession::Quit() {
    // After the first call pid_ is -1, so later calls return the stored code without waiting
    // again.
    if (pid_ < 0) return exitCode_;
    if (to_) {
        std::fputs("{\"op\": \"quit\"}\n", to_);
        // Closing flushes the quit line and ends the game's input. This must come before waitpid,
        // or both processes could wait forever.
        std::fclose(to_);
        to_ = nullptr;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    if (from_) std::fclose(from_);
    from_ = nullptr;
    pid_ = -1;
    // A game killed by a signal gives 128 plus the signal number, so signal 11 becomes 139.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

}  // namespace ss::test
