#pragma once

namespace ss {

class World;

// Registers Animator and Animation, the clip and controller loaders, and the animation system.
void InstallAnim(World& world);

}  // namespace ss
