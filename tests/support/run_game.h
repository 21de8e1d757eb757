#pragma once
// Runs the sector-strike executable for tests that check it from the outside.
#include <string>
#include <vector>

namespace ss::test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string defaultLog;                  // what the game wrote to its default log file
    std::string defaultLogPath;              // where that was (the folder is gone after the run)
    std::vector<std::string> lines() const;  // standard output split into lines
};

// Runs the game binary with arguments, feeding `input` on standard input.
GameRun RunGame(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace ss::test
