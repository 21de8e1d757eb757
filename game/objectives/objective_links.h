#pragma once
// What the objective components share: the distance label of the route levels.
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "game/common/content_check.h"
#include "game/common/tags.h"

namespace ss::objectives {

// A distance label: whole metres, halves to the even neighbour, then " m".
std::string MetresLabel(float distance);

}  // namespace ss::objectives
