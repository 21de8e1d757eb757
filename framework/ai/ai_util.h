#pragma once
// Small helpers shared by the agent components.
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss::ai {

// The object at the root of a hierarchy.
inline GameObject& RootOf(GameObject& o) {
    GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

// Horizontal part of a vector.
inline Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

}  // namespace ss::ai
