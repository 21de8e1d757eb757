#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

// A scene-editor list of spawn points; no behaviour.
class SpawnPointsManager : public Behaviour {
public:
    std::vector<Ref<Transform>> SpawnPointsDetected;
    static void Reflect(TypeBuilder<SpawnPointsManager>& t);
};

}  // namespace ss
