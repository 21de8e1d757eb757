#pragma once
// A running `sector-strike --drive` that a test talks to one command at a time, so it can decide
// the next command from the last reply.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace ss::test {

class DriverSession {
public:
    // Starts the game with --headless --drive and the extra arguments; its log goes to `logFile`.
    DriverSession(const std::vector<std::string>& args, const std::string& logFile);
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // Sends one command and returns its reply; a reply of {"ok": false} when the game has gone.
    Json Send(const Json& command);
    // Sends a command that must succeed and returns its value; throws with the reply otherwise.
    Json Value(const Json& command);
    // Taps from the consent through the menus into level 1 of environment 1, as a player on a
    // fresh profile would, and waits until the opening episode has handed the level over and the
    // weapon is drawn.
    void PlayIntoLevelOne();
    // Quits and returns the exit code.
    int Quit();

private:
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
    int exitCode_ = -1;
};

}  // namespace ss::test
