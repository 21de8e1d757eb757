/*
 * Makes animation available to a world, in one call. The component types are registered under the
 * names that content uses, each asset type gets a loader, and the animation system is added as a
 * service. The clip loader accepts either a clip file or a clip inside a model, and both come out
 * as the same AnimationClip type.
 */
#include "engine/anim/anim_module.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/model.h"
#include "engine/scene/assets.h"

namespace ss {

void InstallAnim(World& world) {
    world.registry().Register<Animator>("Animator");
    world.registry().Register<Animation>("Animation");
    world.assets().RegisterLoader<AnimationClip>(
        [](const AssetDatabase::Request& r) -> std::shared_ptr<AnimationClip> {
            auto [file, part] = SplitModelPath(r.contentPath);
            // "models/a.glb#Walk" splits into the model file and the part "Walk"; a path to any
            // other kind of file is read as clip JSON.
            if (!IsModelFile(file)) return LoadAnimationClipFile(r.assets, r.contentPath);
            // A bare model path is an error, because a model may hold several clips and none is
            // picked by default.
            if (part.empty())
                throw ContentError(r.contentPath + ": name the clip in the model (\"" + std::string(file) +
                                   "#Clip\")");
            auto model = r.assets.Load<Model>(file);
            if (auto c = model->FindClip(part)) return c;
            throw ContentError(std::string(file) + ": the model has no clip \"" + std::string(part) +
                               "\" (it has " + model->ClipNames() + ")");
        });
    world.assets().RegisterLoader<AnimatorController>([](const AssetDatabase::Request& r) {
        return AnimatorController::FromJson(r.assets.ReadJson(r.contentPath), r.contentPath, &r.assets);
    });
    world.AddService(std::make_unique<AnimationSystem>());
}

}  // namespace ss
