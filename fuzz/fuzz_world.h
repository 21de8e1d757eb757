#pragma once
// The world the fuzz targets share: the whole game installed, the checkout's content as its content
// folder (so prefab and asset references resolve), an in-memory profile, the log kept quiet.
#include <memory>

#include "engine/core/world.h"

namespace ss::fuzz {

std::unique_ptr<World> MakeWorld();

}  // namespace ss::fuzz
