/*
 * Queues its own object once, at Start, for delayed destruction.
 */
#include "game/effects/destroy.h"

namespace ss {

void destroy::Start() {
    world().Destroy(&gameObject(), kDelay);
}

}  // namespace ss
