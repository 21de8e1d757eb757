#pragma once

namespace ss {

class World;

// Registers the profile, boot and ad components of the game.
void InstallProfileAndServices(World& world);

}  // namespace ss
