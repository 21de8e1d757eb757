#pragma once

namespace ss {

class World;

// Registers the effect components: timed disablers and self-destruct, the light, material and
// particle effects, and the showcase widgets. Needs the engine's render and UI types (install the
// engine first); ObjectDisabler destroys through the FPS framework's pool when it is there.
void InstallEffects(World& world);

}  // namespace ss
