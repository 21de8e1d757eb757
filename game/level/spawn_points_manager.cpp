/*
 * Registers the list of spawn points for reflection and does nothing else.
 */
#include "game/level/spawn_points_manager.h"

namespace ss {

void SpawnPointsManager::Reflect(TypeBuilder<SpawnPointsManager>& t) {
    t.Field("SpawnPointsDetected", &SpawnPointsManager::SpawnPointsDetected);
}

}  // namespace ss
