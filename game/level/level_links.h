#pragma once
// What the level components share: the checked level number.
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "game/common/content_check.h"
#include "game/common/labels.h"
#include "game/common/tags.h"

namespace ss::level {

// A level number from 1, checked against the `count` levels the content has. Outside it the
// nearest valid level is used (1 or the last) and a content error names the value; 0 when the
// content has no level at all.
int CheckedLevel(const Component& who, int level, int count, std::string_view against);

}  // namespace ss::level
