#pragma once

namespace ss {

class World;

// Registers the game's components and installs its rules into the frameworks' hooks.
void InstallGame(World& world);

}  // namespace ss
