/*
 * Answers line-of-sight questions with a single physics linecast.
 */
#include "framework/ai/ai_sight.h"

#include "engine/physics/physics.h"
#include "framework/ai/ai_util.h"

namespace ss::ai {

bool SightLineClear(World& world, Vector3 from, Vector3 to, int mask, GameObject& target) {
    Physics* physics = world.GetService<Physics>();
    if (!physics) return true;
    RaycastHit hit;
    if (!physics->Linecast(from, to, hit, mask)) return true;
    // The line may strike the target's own body, so a hit under the same root counts as clear.
    return &RootOf(*hit.gameObject()) == &RootOf(target);
}

}  // namespace ss::ai
