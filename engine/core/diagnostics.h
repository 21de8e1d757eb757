#pragma once
// How messages about content name things, so every layer words them the same way.
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

// The "where" of a content error: the object's path and the component's type.
inline std::string Where(const Component& c) {
    return c.path() + ": " + c.typeName();
}

// A number as content errors quote it (shortest form, no trailing zeros).
inline std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Checks for a field's setter: a bad value fails the content load with the field named. `!(v >= min)`
// also turns away NaN.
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

}  // namespace ss
