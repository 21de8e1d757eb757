/*
 * Runs a boss body's death in two stages. Update polls the health component that Start took from
 * enemyController and triggers the death animation once; StartDissolving then launches a coroutine
 * that lowers the dissolve value step by step. m_ holds the value the coroutine counts by, and
 * SetProgress copies it to the drawn materials. OutliveAgent sets outlived_, which decides whether
 * the body destroys itself when the dissolve ends.
 */
#include "game/enemies/robotic_boss_wrapper.h"

#include "engine/anim/animator.h"
#include "engine/render/renderer.h"
#include "framework/ai/ai_health.h"
#include "game/enemies/enemy_links.h"

namespace ss {

void RoboticBossWrapper::Reflect(TypeBuilder<RoboticBossWrapper>& t) {
    t.Field("m_", &RoboticBossWrapper::m_)
        .Field("isOnce", &RoboticBossWrapper::isOnce)
        .Field("capsuleCol", &RoboticBossWrapper::capsuleCol)
        .Field("enemyController", &RoboticBossWrapper::enemyController)
        .Field("enemyHealthScript", &RoboticBossWrapper::enemyHealthScript)
        .Method("StartDissolving", &RoboticBossWrapper::StartDissolving);
}

void RoboticBossWrapper::Start() {
    SetProgress(1);
    if (DrawnDissolveMaterials() == 0)
        log().ContentError(Where(*this), std::string("no renderer on or below the object draws \"") +
                                             kProgress + "\": the dissolve would not show");
    enemyHealthScript = enemyController ? enemyController->GetComponent<AiHealth>() : nullptr;
    // Records that a receiver once existed, so that a null reference in Update can be read as a
    // death and not as a missing setup.
    watching_ = static_cast<bool>(enemyHealthScript);
    if (!watching_) log().ContentError(Where(*this), "enemyController must be an object with an AiHealth");
}

void RoboticBossWrapper::Update() {
    if (isOnce || !watching_) return;
    // The agent's object goes at the end of the frame of its death, maybe before this update saw
    // its health at zero: a receiver that is gone died.
    AiHealth* receiver = enemyHealthScript.Get();
    if (receiver && receiver->health > 0) return;
    if (CapsuleCollider* col = capsuleCol.Get()) col->SetEnabled(false);
    if (auto* animator = GetComponent<Animator>()) {
        animator->SetEnabled(true);
        animator->SetTrigger("Die");
    } else {
        log().ContentError(Where(*this), "no Animator on the object to play the death");
    }
    // Set even when no Animator was found, so the error above is logged once and not every frame.
    isOnce = true;
}

void RoboticBossWrapper::StartDissolving() {
    StartCoroutine(DisolvingBoss());
}

Routine RoboticBossWrapper::DisolvingBoss() {
    // From 1 in steps of 0.01 this takes about 100 passes, with a 0.01 s wait before each step.
    while (m_.GetFloat(kProgress) > 0) {
        log().Info("Disolving");
        co_await WaitForSeconds(kDissolveInterval);
        SetProgress(m_.GetFloat(kProgress) - kDissolveStep);
    }
    if (outlived_) world().Destroy(&gameObject());
}

void RoboticBossWrapper::OutliveAgent(const GameObject& agent) {
    // A second call changes nothing, and a body that is itself the agent's object has no separate
    // hierarchy to leave.
    if (outlived_ || &agent == &gameObject()) return;
    gameObject().name = agent.name + " (body)";
    transform().SetParent(nullptr, true);
    outlived_ = true;
}

void RoboticBossWrapper::SetProgress(float value) {
    m_.SetFloat(kProgress, value);
    thread_local std::vector<Renderer*> renderers;  // set every frame of a dissolve: memory kept
    renderers.clear();
    gameObject().CollectInChildren(renderers, true);
    for (Renderer* r : renderers)
        for (Material& m : r->materials)
            if (m.HasProperty(kProgress)) m.SetFloat(kProgress, value);
    // Emptied again so that the kept buffer holds no renderer pointers between calls.
    renderers.clear();
}

int RoboticBossWrapper::DrawnDissolveMaterials() const {
    int n = 0;
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true))
        for (const Material& m : r->materials) n += m.HasProperty(kProgress);
    return n;
}

// The material is whole again the next time the body is used.
void RoboticBossWrapper::OnDisable() {
    SetProgress(1);
}

}  // namespace ss
