#include "game/enemies/boss_ai_script.h"

#include "framework/ai/ai_sight.h"
#include "framework/fps/surface_identifier.h"
#include "game/enemies/enemy_links.h"

namespace ss {

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
// As the AI agents see: hit boxes (25) and "Ignore Raycast" (2) block nothing, and the ray aims at
// the body, 1 m above the player's feet.
constexpr int kSightMask = ~((1 << 2) | (1 << 25));
const Vector3 kEyeHeight{0, 1.6f, 0};
const Vector3 kPlayerBody{0, 1, 0};
// The state whose clip carries the shot.
constexpr const char* kShootingStance = "Idle";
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
        .Field("head", &BossAIScript::head)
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
            log().ContentError(Where(*this), "needs Player, a NavMeshAgent and an Animator on its object");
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
    bool inReach = false;  // within AttackDistance and in sight
    if (follow) {
        log().Info("W");
        TriggerWalk();
        float r = random().value();
        // Only a player in sight is worth stopping for; behind a wall the boss walks on round it.
        inReach = dist < AttackDistance && CanSeePlayer();
        shoot = r > 1 - AttackProbability && inReach;
        if (shoot) TriggerIdle();
        if (agent.enabled()) agent.SetDestination(target);
    } else {
        log().Info("I");
        TriggerIdle();
    }
    log().Info({"Follow ", TrueFalse(follow), " Shoot ", TrueFalse(shoot)});
    // With the player in reach the shooting stance holds the boss still until its cycle has come
    // round to the shot, so a frame that drew no attack does not walk it on mid-shot.
    bool shooting = inReach && _animator->GetCurrentAnimatorStateInfo(0).IsName(kShootingStance);
    if (agent.enabled() && (!follow || shoot || shooting)) {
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

bool BossAIScript::CanSeePlayer() const {
    GameObject* player = Player.Get();
    if (!player) return false;
    Vector3 eyes = head ? head->position() : transform().position() + kEyeHeight;
    return ai::SightLineClear(world(), eyes, player->transform().position() + kPlayerBody, kSightMask,
                              *player);
}

void BossAIScript::ShootEvent() {
    // The clip fires on every cycle of the stance, also while the boss stands far off or the
    // player has stepped behind cover: those cycles hold their fire.
    // The death leaves the state machine in its stance, so the clip's events go on: a dead boss
    // holds its fire.
    GameObject* player = Player.Get();
    if (!player || isDead() || !CanSeePlayer()) return;
    if (Vector3::Distance(player->transform().position(), transform().position()) >= AttackDistance) return;
    enemies::FireAtPlayer(*this, GunSound, HitAccuracy, DamagePoints, player);
}

void BossAIScript::Die() {
    if (!enabled() || !gameObject().activeSelf()) return;
    enemies::PlayDeathSound(*this);
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    if (auto* surface = GetComponent<SurfaceIdentifier>()) world().Destroy(surface);
}

}  // namespace ss
