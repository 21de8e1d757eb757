/*
 * Chooses between the idle and walk loops each frame by comparing the agent's speed with a
 * threshold.
 */
#include "game/frontend/gait_switch.h"

#include "engine/anim/animation.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/common/content_check.h"

namespace ss {

void GaitSwitch::Reflect(TypeBuilder<GaitSwitch>& t) {
    t.Field("idleClip", &GaitSwitch::idleClip)
        .Field("walkClip", &GaitSwitch::walkClip)
        .Field("walkAbove", &GaitSwitch::walkAbove);
}

void GaitSwitch::Update() {
    auto* anim = GetComponent<Animation>();
    auto* agent = GetComponent<NavMeshAgent>();
    if (!anim || !agent) {
        if (!reported_)
            log().ContentError(Where(*this), "needs an Animation and a NavMeshAgent on its object");
        reported_ = true;
        return;
    }
    if (anim->isPlaying() && !anim->IsPlaying(idleClip) && !anim->IsPlaying(walkClip)) return;
    // A disabled agent counts as standing whatever its velocity, and so does a speed exactly equal
    // to walkAbove.
    const bool moving = agent->isActiveAndEnabled() && agent->velocity().magnitude() > walkAbove;
    const std::string& want = moving ? walkClip : idleClip;
    // Play is called only on a change, so a running loop is not started over every frame.
    if (!anim->IsPlaying(want)) anim->Play(want, AnimationWrapMode::Loop);
}

}  // namespace ss
