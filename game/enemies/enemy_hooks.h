#pragma once

namespace ss {

class World;

// The enemies' rules inside the frameworks' handling, in the order a kill runs through them:
//   FPS shot hit       head and body hits: headshot, floating number, blood, head damage 100
//   AI death check     voice-over, kill handling, gun drop, death cry, kill step, receiver off
//   AI lethal damage   the weapon pick-up goes where the agent died
//   AI gun shot        the enemy gunshot through the level's shared source
//   FPS player damage  the blood overlay, off again a second later
// The kill step's counter and the removal from the living list are the level module's hooks.
void InstallEnemyHooks(World& world);

}  // namespace ss
