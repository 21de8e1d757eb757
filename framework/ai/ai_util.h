#pragma once
// Small helpers shared by the agent components.
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss::ai {

// Bad content fails the load in a property setter rather than breaking the agent later.
inline float RequireAtLeast(float value, float min, const char* what) {
    if (!(value >= min))
        throw FieldError(std::string(what) + " must be at least " + Num(min) + ", got " + Num(value));
    return value;
}
inline float RequireAbove(float value, float min, const char* what) {
    if (!(value > min))
        throw FieldError(std::string(what) + " must be above " + Num(min) + ", got " + Num(value));
    return value;
}
inline float RequireUnit(float value, const char* what) {
    if (!(value >= 0 && value <= 1))
        throw FieldError(std::string(what) + " must be between 0 and 1, got " + Num(value));
    return value;
}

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
