/*
 * Schedules the destruction of its own object once, kLifetime (3.5) after Start.
 */
#include "game/player/grenade_destroyer.h"

namespace ss {

void GrenadeDestroyer::Start() {
    world().Destroy(&gameObject(), kLifetime);
}

}  // namespace ss
