#include "game/enemies/boss_ai_script.h"

#include "framework/fps/surface_identifier.h"
#include "game/enemies/enemy_links.h"

namespace ss {

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void BossAIScript::Reflect(TypeBuilder<BossAIScript>& t) {
    t.Field("_animator", &BossAIScript::_animator)
        .Field("_navMeshAgent", &BossAIScript::_navMeshAgent)
        .Field("Player", &BossAIScript::Player)
        .Field("AttackDistance", &BossAIScript::AttackDistance)
        .Field("FollowDistance", &BossAIScript::FollowDistance)
        .Field("AttackProbability", &BossAIScript::AttackProbability)
        .Field("HitAccuracy", &BossAIScript::HitAccuracy)
        .Field("DamagePoints", &BossAIScript::DamagePoints)
        .Field("GunSound", &BossAIScript::GunSound)
        .Field("dist", &BossAIScript::dist)
        .Method("TriggerWalk", &BossAIScript::TriggerWalk)
        .Method("TriggerIdle", &BossAIScript::TriggerIdle)
        .Method("ShootEvent", &BossAIScript::ShootEvent);
}

void BossAIScript::Awake() {
    DamageHandler::Awake();
    _animator = GetComponent<Animator>();
    _navMeshAgent = GetComponent<NavMeshAgent>();
}

void BossAIScript::Update() {
    if (!Player || !_navMeshAgent || !_animator) {
        if (!reportedMissing_)
            log().ContentError(Where(*this),
                               "needs Player, a NavMeshAgent and an Animator on its object");
        reportedMissing_ = true;
        return;
    }
    NavMeshAgent& agent = *_navMeshAgent;
    if (!agent.enabled()) return;

    Vector3 target = Player->transform().position();
    Vector3 own = transform().position();
    float d = Vector3::Distance(target, own);
    dist = d;
    // At most, where the soldier needs strictly less.
    bool follow = d <= FollowDistance;
    bool shoot = false;
    if (follow) {
        log().Info("W");
        TriggerWalk();
        float r = random().value();
        shoot = r > 1 - AttackProbability && dist < AttackDistance;
        if (shoot) TriggerIdle();
        if (agent.enabled()) agent.SetDestination(target);
    } else {
        log().Info("I");
        TriggerIdle();
    }
    log().Info(std::string("Follow ") + TrueFalse(follow) + " Shoot " + TrueFalse(shoot));
    if (agent.enabled() && (!follow || shoot)) {
        // Standing still replaces this frame's walk towards the player.
        agent.SetDestination(own);
        agent.SetIsStopped(false);
    }
}

void BossAIScript::TriggerWalk() {
    Animator* animator = _animator.Get();
    if (!animator) return;
    if (!animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) animator->SetTrigger("Walk");
}

void BossAIScript::TriggerIdle() {
    log().Info("Idle_ ");
    Animator* animator = _animator.Get();
    if (!animator) return;
    if (!animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) {
        log().Info("Idle");
        animator->SetTrigger("Idle");
    }
}

void BossAIScript::ShootEvent() {
    enemies::FireAtPlayer(*this, GunSound, HitAccuracy, DamagePoints, Player.Get());
}

void BossAIScript::Die() {
    if (!enabled() || !gameObject().activeSelf()) return;
    enemies::PlayDeathSound(*this);
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    if (auto* surface = GetComponent<SurfaceIdentifier>()) world().Destroy(surface);
}

}  // namespace ss
