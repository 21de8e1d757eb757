#include "engine/engine_module.h"

#include "engine/core/world.h"

namespace ss {

void InstallEngine(World& /*world*/) {
    // Platform services register here as they are added.
}

}  // namespace ss
