/*
 * Start queues one delayed removal, so nothing has to count time each frame.
 */
#include "game/enemies/enemy_bullet_ai_destroyer.h"

namespace ss {

void EnemyBulletAIDestroyer::Start() {
    world().Destroy(&gameObject(), kLifetime);
}

}  // namespace ss
