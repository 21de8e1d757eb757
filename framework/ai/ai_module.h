#pragma once

namespace ss {

class World;

// Registers the enemy-agent components and adds the AiHooks service (the game fills the hooks).
// Uses the physics, navigation, animation and audio modules when they are installed. A second call
// on the same world changes nothing.
void InstallAi(World& world);

}  // namespace ss
