#pragma once

namespace ss {

class World;

// Registers the player controls, weapon, grenade, effect and gameplay audio components, and
// installs their rules into the FPS framework's hooks (the framework must be installed first).
void InstallPlayer(World& world);

}  // namespace ss
