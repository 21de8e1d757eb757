#include "game/enemies/robotic_boss_wrapper.h"

#include "engine/anim/animator.h"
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
    m_.SetFloat(kProgress, 1);
    enemyHealthScript = enemyController ? enemyController->GetComponent<AiHealth>() : nullptr;
    watching_ = static_cast<bool>(enemyHealthScript);
    if (!watching_)
        log().ContentError(Where(*this), "enemyController must be an object with an AiHealth");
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
    isOnce = true;
}

void RoboticBossWrapper::StartDissolving() {
    StartCoroutine(DisolvingBoss());
}

Routine RoboticBossWrapper::DisolvingBoss() {
    while (m_.GetFloat(kProgress) > 0) {
        log().Info("Disolving");
        co_await WaitForSeconds(kDissolveInterval);
        m_.SetFloat(kProgress, m_.GetFloat(kProgress) - kDissolveStep);
    }
}

// The material is whole again the next time the body is used.
void RoboticBossWrapper::OnDisable() {
    m_.SetFloat(kProgress, 1);
}

}  // namespace ss
