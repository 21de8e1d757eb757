#include "engine/anim/anim_module.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace ss {

void InstallAnim(World& world) {
    world.registry().Register<Animator>("Animator");
    world.registry().Register<Animation>("Animation");
    world.assets().RegisterLoader<AnimationClip>(
        [](const AssetDatabase::Request& r) { return LoadAnimationClipFile(r.assets, r.contentPath); });
    world.assets().RegisterLoader<AnimatorController>([](const AssetDatabase::Request& r) {
        return AnimatorController::FromJson(r.assets.ReadJson(r.contentPath), r.contentPath, &r.assets);
    });
    world.AddService(std::make_unique<AnimationSystem>());
}

}  // namespace ss
