#pragma once
#include "engine/core/reflection.h"

namespace ss {

class Image;

// The floating health bar above an AI enemy, turned towards the player.
class HeathBarControler : public Behaviour {
public:
    Ref<GameObject> healthCanvas;  // while inactive nothing is updated
    Ref<Image> healthBar;
    float maxHealth = 0;  // the enemy's health when the component started

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<HeathBarControler>& t);
};

}  // namespace ss
