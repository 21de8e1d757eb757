#pragma once
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

// Clips everything below its object to its object's rectangle, for drawing and for pointer hits.
// The object's own graphic is not clipped by it.
class Mask : public Behaviour {};

}  // namespace ss
