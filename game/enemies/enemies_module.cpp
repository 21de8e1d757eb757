/*
 * Enters the enemy component types in the world's registry by name, then lets InstallEnemyHooks
 * attach the enemies' rules. That step looks up the FPS and AI hook services at once and logs an
 * error for one it does not find, without trying again, which is why the frameworks have to be
 * there first.
 */
#include "game/enemies/enemies_module.h"

#include "engine/core/world.h"
#include "game/enemies/boss_ai_script.h"
#include "game/enemies/enemy_bullet_ai_destroyer.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_hooks.h"
#include "game/enemies/face_camera_late.h"
#include "game/enemies/floating_text.h"
#include "game/enemies/floating_text_controller.h"
#include "game/enemies/head_shot_disabler.h"
#include "game/enemies/robotic_boss_wrapper.h"
#include "game/enemies/soldier.h"

namespace ss {

void InstallEnemies(World& world) {
    Registry& r = world.registry();
    r.Register<Soldier, DamageHandler>("Soldier");
    r.Register<BossAIScript, DamageHandler>("BossAIScript");
    r.Register<RoboticBossWrapper>("RoboticBossWrapper");
    r.Register<EnemyController>("EnemyController");
    r.Register<FloatingTextController>("FloatingTextController");
    r.Register<FloatingText>("FloatingText");
    r.Register<FaceCamera_Late>("FaceCamera_Late");
    r.Register<EnemyBulletAIDestroyer>("EnemyBulletAIDestroyer");
    r.Register<HeadShotDisabler>("HeadShotDisabler");
    InstallEnemyHooks(world);
}

}  // namespace ss
