#pragma once

namespace ss {

class World;

// Registers the UI component types and the sprite loader and adds the UiSystem service.
// Call once per world.
void InstallUi(World& world);

}  // namespace ss
