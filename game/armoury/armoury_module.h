#pragma once

namespace ss {

class World;

// Registers the armoury's components: the weapon shop, the loadout, the mission-complete offers
// and the start-of-level weapon grant.
void InstallArmoury(World& world);

}  // namespace ss
