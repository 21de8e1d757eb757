/*
 * Decides each frame whether the soldier stands, runs or shoots, from the player's distance, the
 * line of sight and a random roll, and passes the result to the nav agent and to the animator's
 * "Shoot" and "Run". Update fires no shot itself: the clip's event calls ShootEvent for that. Die
 * disables the nav agent, and Update reads that disabled state as its signal to stop.
 */
#include "game/enemies/soldier.h"

#include "engine/physics/physics.h"
#include "framework/fps/surface_identifier.h"
#include "game/enemies/enemy_links.h"

namespace ss {

namespace {

// Casts skip "Ignore Raycast" (layer 2) unless asked, as the engine's default layers do elsewhere.
constexpr int kDefaultRaycastLayers = ~LayerBit(2);

const Transform& RootOf(const Transform& t) {
    const Transform* root = &t;
    while (Transform* p = root->parent()) root = p;
    return *root;
}

}  // namespace

void Soldier::Reflect(TypeBuilder<Soldier>& t) {
    t.Field("_animator", &Soldier::_animator)
        .Field("_navMeshAgent", &Soldier::_navMeshAgent)
        .Field("Player", &Soldier::Player)
        .Field("AttackDistance", &Soldier::AttackDistance)
        .Field("FollowDistance", &Soldier::FollowDistance)
        .Field("AttackProbability", &Soldier::AttackProbability)
        .Field("HitAccuracy", &Soldier::HitAccuracy)
        .Field("DamagePoints", &Soldier::DamagePoints)
        .Field("GunSound", &Soldier::GunSound)
        .Field("head", &Soldier::head)
        .Method("ShootEvent", &Soldier::ShootEvent);
}

bool Soldier::InLineOfSight(Vector3 from, const Transform& target) {
    RaycastHit hit;
    // A line that hits nothing is no sight here: the player's own collider has to be what stops
    // it.
    if (!Physics::Of(target.world()).Linecast(from, target.position(), hit, kDefaultRaycastLayers))
        return false;
    // The tag is read from the top of the hit object's hierarchy, so a hit on a child collider of
    // the player counts too.
    return RootOf(*hit.transform()).gameObject().CompareTag(tags::Player);
}

bool Soldier::InLineOfSight(Vector3 from, const Transform& target, Vector3 targetOffset) {
    RaycastHit hit;
    if (!Physics::Of(target.world())
             .Linecast(from, target.position() + targetOffset, hit, kDefaultRaycastLayers))
        return true;
    // The hit's topmost transform is compared with the target itself, so the target must be the
    // root of its hierarchy for a hit on it to count.
    return &RootOf(*hit.transform()) == &target;
}

void Soldier::Awake() {
    DamageHandler::Awake();
    // Both lookups replace whatever was bound through the fields.
    _animator = GetComponent<Animator>();
    _navMeshAgent = GetComponent<NavMeshAgent>();
}

void Soldier::Update() {
    if (!Player || !head || !_navMeshAgent || !_animator) {
        if (!reportedMissing_)
            log().ContentError(Where(*this),
                               "needs Player, head, a NavMeshAgent and an Animator on its object");
        // Only the report is limited to once; the check repeats each frame, so the soldier starts
        // acting as soon as the references are there.
        reportedMissing_ = true;
        return;
    }
    Transform& player = Player->transform();
    // The agent is disabled only by the death: a corpse lies as it fell and tracks no one.
    NavMeshAgent& agent = *_navMeshAgent;
    if (!agent.enabled()) return;
    bool sight = InLineOfSight(head->position(), player);
    transform().LookAt(player.position());

    Vector3 own = transform().position();
    float d = Vector3::Distance(player.position(), own);
    bool follow = d < FollowDistance;
    bool attack = false;
    if (follow) {
        float r = random().value();
        // The roll is new each frame, so an attack may start or stop from one frame to the next.
        // With the default distances and probability, a player in sight at 8 is attacked when r
        // exceeds 0.5, one at 15 is only followed, and one at 25 leaves both flags false.
        attack = r > 1 - AttackProbability && sight && d < AttackDistance;
        agent.SetDestination(player.position());
        // Standing still to shoot replaces the chase of this frame.
        if (attack) agent.SetDestination(own);
    } else {
        // A destination at its own position makes the agent stop.
        agent.SetDestination(own);
    }
    _animator->SetBool("Shoot", attack);
    _animator->SetBool("Run", follow);
}

void Soldier::ShootEvent() {
    enemies::FireAtPlayer(*this, GunSound, HitAccuracy, DamagePoints, Player.Get());
}

void Soldier::Die() {
    if (!enabled() || !gameObject().activeSelf()) return;
    enemies::PlayDeathSound(*this);
    // A disabled agent also ends the update's decisions and the turning.
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    if (Animator* animator = _animator.Get()) {
        animator->SetBool("IsFollow", false);
        animator->SetBool("Attack", false);
        animator->SetTrigger("Die");
    }
    // Hits on the body no longer show its impact effect.
    if (auto* surface = GetComponent<SurfaceIdentifier>()) world().Destroy(surface);
}

}  // namespace ss
