#pragma once
// How messages about content name things, so every layer words them the same way.
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"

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

}  // namespace ss
