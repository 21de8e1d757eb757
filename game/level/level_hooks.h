#pragma once

namespace ss {

class World;

// The level's rules inside the frameworks' handling, installed when the world is created (after
// the AI and FPS modules):
//   AI kill hook     an agent's death lowers LevelPlacementManager.remainingEnemy and removes it
//   AI removal hook  a disabled health receiver leaves LevelHandler's list, which may spawn the next
//   FPS HUD hook     health shown at 0 pauses the game 2 s later with the mission-failed screen
// The agents' death check is the enemies module's.
void InstallLevelHooks(World& world);

}  // namespace ss
