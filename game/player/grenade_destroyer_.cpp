/*
 * Hands its own object to FpsDestroy once, with a delay of 3.5.
 */
#include "game/player/grenade_destroyer_.h"

#include "framework/fps/fps_pool.h"

namespace ss {

void GrenadeDestroyer_::Start() {
    FpsDestroy(gameObject(), kLifetime);
}

}  // namespace ss
