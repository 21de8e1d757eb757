#pragma once

namespace ss {

class World;

// Registers the frameworks' component types and adds their services (the engine must be installed first).
void InstallFramework(World& world);

}  // namespace ss
