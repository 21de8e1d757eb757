#pragma once

namespace ss {

class World;

// Registers the mesh fracture components. Pieces fly with the physics module and are drawn with
// the render module when those are installed. A second call on the same world changes nothing.
void InstallFx(World& world);

}  // namespace ss
