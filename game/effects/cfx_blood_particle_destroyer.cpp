/*
 * Hands its object to the world for delayed destruction at Start.
 */
#include "game/effects/cfx_blood_particle_destroyer.h"

namespace ss {

void cfxBloodParticleDestroyer::Start() {
    world().Destroy(&gameObject(), kDelay);
}

}  // namespace ss
