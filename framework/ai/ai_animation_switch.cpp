/*
 * Feeds an agent's speed and firing state to its animator each frame, and turns its hit and death
 * calls into triggers. The enable, disable and event methods look the animator up through
 * FindAnimator, while Update uses the reference already found. OnDisable and OnEnable work as a
 * pair through stoppedAnimator_, which records whose stop it was.
 */
#include "framework/ai/ai_animation_switch.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_gun.h"

namespace ss {

// A failed search leaves the reference unset, so the next call searches again.
Animator* AiAnimationSwitch::FindAnimator() {
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
    return animator.Get();
}

void AiAnimationSwitch::Start() {
    FindAnimator();
}

namespace {
// Bodies differ in what their controllers offer; only parameters the controller has are written.
bool Has(const Animator& a, const std::string& parameter) {
    return !parameter.empty() && a.controller && a.controller->FindParameter(parameter) >= 0;
}
}  // namespace

// Only an animator this switch stopped is started again: others (a boss body whose animator
// waits for its death) keep the state content gave them.
void AiAnimationSwitch::OnEnable() {
    if (Animator* a = FindAnimator(); a && stoppedAnimator_) a->SetEnabled(true);
    stoppedAnimator_ = false;
}

void AiAnimationSwitch::OnDisable() {
    Animator* a = FindAnimator();
    // An animator that is already off is not marked as stopped here, so OnEnable will not start
    // it.
    if (!a || !a->enabled()) return;
    a->SetEnabled(false);
    stoppedAnimator_ = true;
}

void AiAnimationSwitch::Update() {
    Animator* a = animator.Get();
    if (!a || !a->isActiveAndEnabled()) return;
    auto* b = GetComponent<AiBehaviour>();
    if (!b || b->killed()) return;
    if (Has(*a, speedParameter)) {
        NavMeshAgent* agent = b->agent();
        // Without a working agent the speed is written as 0, so the last walking speed does not
        // linger.
        a->SetFloat(speedParameter,
                    agent && agent->isActiveAndEnabled() ? agent->velocity().magnitude() : 0.0f);
    }
    if (Has(*a, shootParameter)) {
        AiGun* g = b->gun();
        a->SetBool(shootParameter, g && g->firing());
    }
}

void AiAnimationSwitch::OnAgentDeath() {
    // AiBehaviour sets killed_ before it sends its death message, so Update has stopped writing
    // parameters by now.
    if (Animator* a = FindAnimator(); a && Has(*a, deathTrigger)) a->SetTrigger(deathTrigger);
}

void AiAnimationSwitch::OnAgentHit() {
    if (Animator* a = FindAnimator(); a && a->isActiveAndEnabled() && Has(*a, hitTrigger))
        a->SetTrigger(hitTrigger);
}

void AiAnimationSwitch::Reflect(TypeBuilder<AiAnimationSwitch>& t) {
    t.Field("animator", &AiAnimationSwitch::animator)
        .Field("speedParameter", &AiAnimationSwitch::speedParameter)
        .Field("shootParameter", &AiAnimationSwitch::shootParameter)
        .Field("deathTrigger", &AiAnimationSwitch::deathTrigger)
        .Field("hitTrigger", &AiAnimationSwitch::hitTrigger)
        .Method("OnAgentDeath", &AiAnimationSwitch::OnAgentDeath);
}

}  // namespace ss
