#pragma once
#include "engine/core/reflection.h"

namespace ss {

// A trigger volume that switches on a prepared group of enemies the first time the player walks
// into it, then removes itself.
class LevelEnemySpawningDetector : public Behaviour {
public:
    Ref<GameObject> enemies;  // inactive in the scene

    void OnTriggerEnter(Collider& other) override;
    static void Reflect(TypeBuilder<LevelEnemySpawningDetector>& t);
};

}  // namespace ss
