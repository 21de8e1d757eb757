#pragma once

namespace ss {

class World;

// Registers the FPS framework's components and adds its services (FpsHooks, FpsInputState,
// FpsPool). Needs the physics, audio and render types registered first.
void InstallFps(World& world);

}  // namespace ss
