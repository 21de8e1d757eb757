#pragma once

namespace ss {

class World;

// Registers the level-play components and installs their hooks into the AI and FPS frameworks
// (install those first).
void InstallLevel(World& world);

}  // namespace ss
