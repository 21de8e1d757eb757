#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

// A scene list of enemies; nothing in the game draws from it.
class EnemyManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> Enemies;

    // A uniformly random element; null when the list is empty.
    GameObject* GetEnemy();
    static void Reflect(TypeBuilder<EnemyManager>& t);
};

}  // namespace ss
