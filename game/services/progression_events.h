#pragma once
// Every analytics progression event the game sends. All go out with the status start; the text
// carries the meaning. "Level ID" is followed by two blanks and "Complted" is spelt so: the texts
// are what the analytics dashboards already group by.
#include <string>

namespace ss {

class World;

namespace progression {

inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kMainMenu = "Main Menu";

std::string LevelChosenText(int envId, int level);     // "Env ID 1 Level ID  5"
std::string LevelCompletedText(int envId, int level);  // "Env ID 1 Level ID  5 Complted"
std::string LevelFailedText(int envId, int level);     // "Env ID 1 Level ID  5 Failed"

// Each sends its event when the analytics service is installed, and does nothing otherwise.
void SendSplash(World& world);                                // the splash scene starts
void SendMainMenu(World& world);                              // the menu scene is created
void SendLevelChosen(World& world, int envId, int level);     // a level button is pressed
void SendLevelCompleted(World& world, int envId, int level);  // the mission-complete screen opens
void SendLevelFailed(World& world, int envId, int level);     // the player's health reaches 0

}  // namespace progression
}  // namespace ss
