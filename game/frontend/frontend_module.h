#pragma once

namespace ss {

class World;

// Registers the main menu's components: the menu and level selection, the attract scene behind
// them and the menu audio.
void InstallFrontend(World& world);

}  // namespace ss
