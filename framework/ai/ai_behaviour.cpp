/*
 * Runs an agent as a small state machine: Update senses on a timer, then engages or idles, then
 * sets the gun to match. Sensing records seen_, lastSeen_ and lastKnown_, and the rest steers by
 * these; seeing the target or Alert starts combat, and too long without either ends it. Movement
 * goes through MoveTo, which shares goal_ and hasGoal_ with the idle and combat code and limits
 * path requests. KillStep ends it for good by moving to Dead, a state that Update leaves at once.
 */
#include "framework/ai/ai_behaviour.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/ai/ai_animation_switch.h"
#include "framework/ai/ai_cover_point.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_hooks.h"
#include "framework/ai/ai_sight.h"
#include "framework/ai/ai_squad_captain.h"
#include "framework/ai/ai_squad_follower.h"
#include "framework/ai/ai_util.h"

namespace ss {

namespace {
constexpr double kRepathInterval = 0.5;  // a moving goal is asked for again at most this often
constexpr float kRepathDistance = 1.0f;  // ... and only when it moved this far
// Longer than kRepathInterval, so when a dodge ends the next MoveTo is no longer held back by the
// repath timer.
constexpr double kDodgeTime = 0.8;
// Bounds the time spent on a search point the agent fails to reach.
constexpr double kSearchGoalTime = 8;
}  // namespace

double AiBehaviour::now() const {
    return time().time;
}

// An assigned target wins even while inactive, so callers that care must check that themselves, as
// LookForTarget does. Otherwise the tagged object is cached and looked for again, at most once a
// second, while it is missing or inactive.
GameObject* AiBehaviour::Target() {
    if (GameObject* t = target.Get()) return t;
    if (GameObject* t = foundTarget_.Get(); t && t->activeInHierarchy()) return t;
    // The player may come later (a level activated in Start); look again now and then.
    if (now() >= nextTargetSearch_) {
        nextTargetSearch_ = now() + 1.0;
        foundTarget_ = world().FindWithTag("Player");
    }
    // May be null or inactive between searches.
    return foundTarget_.Get();
}

Vector3 AiBehaviour::EyePosition() const {
    if (GameObject* e = eyes.Get()) return e->transform().position();
    return transform().position() + Vector3::up() * eyeHeight;
}

AiGun* AiBehaviour::gun() const {
    return gun_.Get();
}
NavMeshAgent* AiBehaviour::agent() const {
    return agent_.Get();
}

void AiBehaviour::FindParts() {
    gun_ = gameObject().GetComponentInChildren<AiGun>(true);
    agent_ = GetComponent<NavMeshAgent>();
    captainOf_ = GetComponent<AiSquadCaptain>();
    follower_ = GetComponent<AiSquadFollower>();
}

void AiBehaviour::Awake() {
    FindParts();
}

void AiBehaviour::Start() {
    FindParts();  // again: components added after this one woke count too
    // Wander points are drawn around this spot, and Search falls back to it when there is no
    // target and none was ever seen.
    home_ = transform().position();
    // Spread the sight rays of agents that start together over the interval.
    nextSense_ = now() + random().Range(0.0f, senseInterval_);
    if (!agent_ && !reportedNoAgent_) {
        reportedNoAgent_ = true;
        log().ContentError(Where(*this), "no NavMeshAgent on the object; the agent will not move");
    }
}

void AiBehaviour::OnEnable() {
    // A killed agent stays stopped even if the component is enabled again.
    if (NavMeshAgent* a = agent(); a && !killed_) a->SetIsStopped(false);
}

void AiBehaviour::OnDisable() {
    // Update no longer runs while disabled, so UpdateGun could not stop the gun later.
    if (AiGun* g = gun()) g->StopFiring();
    if (NavMeshAgent* a = agent()) a->SetIsStopped(true);
}

void AiBehaviour::Update() {
    if (state_ == AiState::Dead) return;
    // The order matters: Sense may switch Idle to Engage, and the movement and the gun then act on
    // that in the same frame.
    if (now() >= nextSense_) {
        nextSense_ = now() + senseInterval_;
        Sense();
    }
    if (state_ == AiState::Engage)
        Engage();
    else
        Idle();
    UpdateGun();
}

// ---------------------------------------------------------------- senses

bool AiBehaviour::LookForTarget() {
    GameObject* t = Target();
    if (!t || !t->activeInHierarchy()) return false;
    Vector3 eye = EyePosition();
    Vector3 aim = t->transform().position() + targetOffset;
    Vector3 to = aim - eye;
    if (to.magnitude() > sightRange_) return false;
    // The view cone counts only before combat. With the default 140 degrees the target may be up
    // to 70 degrees to either side of forward. A target almost straight above or below has no
    // usable flat direction, so it skips the angle test.
    if (state_ != AiState::Engage) {
        Vector3 flat = ai::Flat(to);
        if (flat.sqrMagnitude() > 1e-6f &&
            Vector3::Angle(ai::Flat(transform().forward()), flat) > fieldOfView_ * 0.5f)
            return false;
    }
    return ai::SightLineClear(world(), eye, aim, sightMask, *t);
}

void AiBehaviour::Sense() {
    seen_ = LookForTarget();
    // A failed look keeps lastSeen_ and lastKnown_, which Engage needs to time the loss and to
    // head for the last position.
    if (!seen_) return;
    lastSeen_ = now();
    lastKnown_ = Target()->transform().position();
    if (state_ == AiState::Idle) EnterEngage();
}

// Counts as a sighting without a sight test: an agent hit from behind gets the full loseTargetTime
// to find the target. When already engaged it only refreshes the time and position.
void AiBehaviour::Alert() {
    if (state_ == AiState::Dead || killed_) return;
    GameObject* t = Target();
    if (!t) return;
    lastSeen_ = now();
    lastKnown_ = t->transform().position();
    if (state_ == AiState::Idle) EnterEngage();
}

void AiBehaviour::OnDamaged(float /*amount*/) {
    if (state_ == AiState::Dead || !isActiveAndEnabled()) return;
    if (auto* body = GetComponent<AiAnimationSwitch>(); body && body->isActiveAndEnabled())
        body->OnAgentHit();
    // Must come before the dodge: entering combat clears hasGoal_, which would drop the goal that
    // the dodge sets.
    Alert();
    // The cooldown starts only when a dodge happens, so a failed roll leaves the next hit free to
    // try again.
    if (dodgeChance_ <= 0 || now() < nextDodge_ || !(random().value() < dodgeChance_)) return;
    nextDodge_ = now() + dodgeCooldown;
    Vector3 me = transform().position();
    Vector3 away = ai::Flat(transform().forward()) * -1.0f;
    if (GameObject* t = Target()) away = ai::Flat(me - t->transform().position()).normalized();
    // The cross product with up is at right angles to the line to the target, so the step goes
    // left or right of it at even odds.
    Vector3 side = Vector3::Cross(Vector3::up(), away) * (random().value() < 0.5f ? -1.0f : 1.0f);
    MoveTo(me + side * dodgeDistance, true);
    // Until this time Engage gives no new move orders, which would otherwise replace the dodge
    // path on the next frame.
    dodgeUntil_ = now() + kDodgeTime;
}

// ---------------------------------------------------------------- engaging

void AiBehaviour::EnterEngage() {
    // Set before the squad is told: Alert enters combat only from Idle, so a captain and a member
    // alerting each other do not loop.
    state_ = AiState::Engage;
    hasGoal_ = false;
    resting_ = false;
    // Due at once, so the first tactical frame may already look for cover or strafe.
    nextStrafe_ = nextCoverSearch_ = now();
    // A squad fights together: the captain brings in its members, a member its captain.
    if (AiSquadCaptain* c = captainOf_.Get()) c->AlertMembers();
    if (AiSquadFollower* f = follower_.Get())
        if (AiSquadCaptain* c = f->Captain())
            if (auto* b = c->GetComponent<AiBehaviour>()) b->Alert();
}

// patrolIndex_ is kept, so a patrol broken off by combat resumes with the point it had reached in
// its list.
void AiBehaviour::EnterIdle() {
    state_ = AiState::Idle;
    seen_ = false;
    hasGoal_ = false;
    resting_ = false;
    ReleaseCover();
    // Hands turning back to the nav agent, which FaceTarget took over during combat.
    if (NavMeshAgent* a = agent()) a->updateRotation = true;
}

void AiBehaviour::Engage() {
    GameObject* t = Target();
    if (!t || now() - lastSeen_ > loseTargetTime) {
        EnterIdle();
        return;
    }
    // Comes before the dodge check, so the agent keeps facing the target while it dodges.
    FaceTarget();
    if (now() < dodgeUntil_) return;
    if (NavMeshAgent* a = agent())
        a->SetStoppingDistance(aiType == AiType::Berserker ? chargeDistance : 0.3f);
    // Out of sight, a berserker runs to where the target was last seen; a tactical agent keeps
    // its distance from there and moves round until it sees again.
    Vector3 tp = seen_ ? t->transform().position() : lastKnown_;
    if (aiType == AiType::Berserker)
        MoveTo(tp);
    else
        EngageTactical(tp);
}

void AiBehaviour::EngageTactical(Vector3 tp) {
    Vector3 me = transform().position();
    if (AiCoverPoint* c = cover_.Get()) {
        float toTarget = Vector3::Distance(c->transform().position(), tp);
        AiGun* g = gun();
        float reach = g ? g->range() : sightRange_;
        // A cover it cannot see the target from is given up after a while.
        bool blind = now() - lastSeen_ > 2.0;
        // Cover is kept only while the target is within reach but not too near: with a preferred
        // distance of 12, nearer than 4.8 gives it up.
        if (!blind && toTarget <= reach && toTarget >= preferredDistance_ * 0.4f) {
            MoveTo(c->transform().position());
            return;
        }
        ReleaseCover();
    }
    if (now() >= nextCoverSearch_) {
        // The random part keeps agents from searching in step. The timer restarts even when
        // nothing is found or the target is out of sight.
        nextCoverSearch_ = now() + 3.0 + random().value();
        if (AiCoverPoint* c = seen_ ? FindCover(tp) : nullptr) {
            cover_ = c;
            // cover_ and occupant are set together and cleared together in ReleaseCover; FindCover
            // relies on occupant to keep others away.
            c->occupant = this;
            MoveTo(c->transform().position(), true);
            return;
        }
    }
    Vector3 away = ai::Flat(me - tp);
    float d = away.magnitude();
    // Standing almost on the target leaves no direction to normalize, so the agent backs off from
    // where it faces.
    away = d > 1e-3f ? away / d : ai::Flat(transform().forward()) * -1.0f;
    // A dead zone stops constant small corrections. With a preferred distance of 12 the band is
    // 2.4, so the agent moves only beyond 14.4 or inside 9.6; with 5 the minimum of 1.5 applies.
    float band = std::max(1.5f, preferredDistance_ * 0.2f);
    if (d > preferredDistance_ + band || d < preferredDistance_ - band) {
        MoveTo(tp + away * preferredDistance_);
    } else if (now() >= nextStrafe_) {
        float side = random().value() < 0.5f ? -1.0f : 1.0f;
        // Moving 4 sideways at distance 12 ends about 12.6 away, still inside the band, so a
        // default strafe does not cause a correction.
        MoveTo(me + Vector3::Cross(Vector3::up(), away) * (side * strafeDistance), true);
        // With the default 2.5 seconds the next strafe comes after 1.5 to 3.5 seconds.
        nextStrafe_ = now() + strafeInterval * random().Range(0.6f, 1.4f);
    }
}

void AiBehaviour::FaceTarget() {
    GameObject* t = Target();
    if (!t) return;
    Vector3 dir = ai::Flat((seen_ ? t->transform().position() : lastKnown_) - transform().position());
    // Too close to give a direction to look in.
    if (dir.sqrMagnitude() < 1e-4f) return;
    // Otherwise the nav agent would turn the body along its path and work against the turn below.
    if (NavMeshAgent* a = agent()) a->updateRotation = false;
    Quaternion want = Quaternion::LookRotation(dir.normalized());
    // At 360 degrees a second and a 1/60 second frame this is 6 degrees. A zero step, as when time
    // stands still, is skipped.
    float step = turnSpeed * static_cast<float>(time().deltaTime);
    if (step <= 0) return;
    transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), want, step));
}

// Picks the nearest usable cover. bestSq starts as the squared search radius, 225 for the default
// 15, and shrinks with each pick, so one comparison checks both the radius and the best so far.
AiCoverPoint* AiBehaviour::FindCover(Vector3 targetPos) {
    auto* covers = world().GetService<AiCoverRegistry>();
    if (!covers) return nullptr;
    AiGun* g = gun();
    float reach = g ? g->range() : sightRange_;
    Vector3 me = transform().position();
    AiCoverPoint* best = nullptr;
    float bestSq = coverSearchRadius * coverSearchRadius;
    for (const Ref<AiCoverPoint>& ref : covers->points()) {
        AiCoverPoint* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A cover held by another living agent is taken; one still marked by a killed agent is
        // free.
        if (AiBehaviour* o = c->occupant.Get(); o && o != this && !o->killed()) continue;
        Vector3 p = c->transform().position();
        float sq = (p - me).sqrMagnitude();
        if (sq > bestSq) continue;
        float toTarget = Vector3::Distance(p, targetPos);
        if (toTarget > reach || toTarget < preferredDistance_ * 0.4f) continue;
        best = c;
        bestSq = sq;
    }
    return best;
}

void AiBehaviour::ReleaseCover() {
    // Clears the mark only if it is still this agent's, so another agent's claim survives.
    if (AiCoverPoint* c = cover_.Get(); c && c->occupant.Get() == this) c->occupant = nullptr;
    cover_ = nullptr;
}

void AiBehaviour::UpdateGun() {
    AiGun* g = gun();
    if (!g) return;
    GameObject* t = Target();
    // seen_ is as old as the last Sense, so firing may go on for up to one sense interval after
    // the target slips out of sight.
    if (state_ == AiState::Engage && seen_ && t)
        g->StartFiring(*t);
    else
        g->StopFiring();
}

// ---------------------------------------------------------------- idling

bool AiBehaviour::Follow() {
    AiSquadFollower* f = follower_.Get();
    AiSquadCaptain* c = f ? f->Captain() : nullptr;
    if (!c || !f->isActiveAndEnabled()) return false;
    Vector3 slot = f->SlotPosition();
    // Lead a walking captain's slot a little, or the member trails a repath behind.
    if (auto* leader = c->GetComponent<NavMeshAgent>(); leader && leader->isActiveAndEnabled())
        slot += leader->velocity() * static_cast<float>(kRepathInterval);
    if (NavMeshAgent* a = agent()) a->SetStoppingDistance(0.3f);
    if (Vector3::Distance(ai::Flat(transform().position()), ai::Flat(slot)) > f->followDistance) MoveTo(slot);
    return true;
}

void AiBehaviour::Idle() {
    if (Follow()) return;
    if (NavMeshAgent* a = agent()) a->SetStoppingDistance(0.3f);
    switch (idleBehaviour) {
        case AiIdleBehaviour::Search: {
            GameObject* t = Target();
            // Searches around the target's present position even when unseen. Without a target it
            // uses the last known place; lastSeen_ starts at -1e9, so a value above -1e8 means
            // there was a sighting.
            Vector3 centre = t ? t->transform().position() : (lastSeen_ > -1e8 ? lastKnown_ : home_);
            if (!hasGoal_ || Arrived() || now() >= idleGoalTime_) {
                MoveTo(RandomPointAround(centre, searchRadius), true);
                idleGoalTime_ = now() + kSearchGoalTime;
            }
            break;
        }
        case AiIdleBehaviour::Patrol:
        case AiIdleBehaviour::Wander: {
            bool patrol = idleBehaviour == AiIdleBehaviour::Patrol;
            int n = static_cast<int>(patrolPoints.size());
            if (patrol && n == 0) break;  // nowhere to go: it stands its ground
            // The cycle is walk, arrive, rest for idlePause, then choose anew. A patrol moves on
            // only after the rest, wrapping round: with 3 points, index 2 is followed by 0.
            if (resting_) {
                if (now() < idleUntil_) break;
                resting_ = false;
                hasGoal_ = false;
                if (patrol) patrolIndex_ = (patrolIndex_ + 1) % n;
            }
            if (!hasGoal_) {
                if (!patrol) {
                    MoveTo(RandomPointAround(home_, wanderRadius), true);
                } else if (GameObject* p = patrolPoints[patrolIndex_ % n].Get()) {
                    // The index is wrapped here as well, which keeps it in range if the list has
                    // become shorter.
                    MoveTo(p->transform().position(), true);
                } else {
                    patrolIndex_ = (patrolIndex_ + 1) % n;  // a point that is gone is skipped
                }
            } else if (Arrived()) {
                resting_ = true;
                idleUntil_ = now() + idlePause;
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- moving

bool AiBehaviour::CanMove() const {
    NavMeshAgent* a = agent();
    return a && a->isActiveAndEnabled();
}

// A goal less than one unit from the last one, or asked for within half a second, is dropped
// unless forced. If the agent cannot move, hasGoal_ stays as it was, so idle code that has no goal
// tries again next frame.
void AiBehaviour::MoveTo(Vector3 point, bool force) {
    if (!CanMove()) return;
    if (!force && hasGoal_ &&
        ((point - goal_).sqrMagnitude() < kRepathDistance * kRepathDistance || now() < nextRepath_))
        return;
    NavMeshAgent* a = agent();
    a->SetIsStopped(false);
    a->SetDestination(point);
    goal_ = point;
    hasGoal_ = true;
    nextRepath_ = now() + kRepathInterval;
}

void AiBehaviour::Halt() {
    if (CanMove()) agent()->ResetPath();
    hasGoal_ = false;
}

bool AiBehaviour::Arrived() const {
    NavMeshAgent* a = agent();
    // Without a usable agent there is nothing to wait for.
    if (!a || !a->isActiveAndEnabled()) return true;
    // While a path is being computed hasPath may still be false, which the next test would take
    // for arrival.
    if (a->pathPending()) return false;
    // The slack lets an agent that stops slightly short still count: with a stopping distance of
    // 0.3 it has arrived at 0.6.
    return !a->hasPath() || a->remainingDistance() <= a->stoppingDistance() + 0.3f;
}

Vector3 AiBehaviour::RandomPointAround(Vector3 centre, float radius) {
    float angle = random().Range(0.0f, 2 * Mathf::PI);
    // The square root spreads points evenly over the disc instead of crowding the centre: a random
    // value of 0.25 gives half the radius, and that inner circle holds a quarter of the area.
    float r = radius * std::sqrt(random().value());
    return centre + Vector3(std::cos(angle), 0, std::sin(angle)) * r;
}

// ---------------------------------------------------------------- death

void AiBehaviour::KillStep() {
    if (!enabled() || killed_) return;
    // Set first, so a repeated call made by the message or the hook below returns at once.
    killed_ = true;
    ReleaseCover();
    state_ = AiState::Dead;
    seen_ = false;
    if (AiGun* g = gun()) g->StopFiring();
    // Needs the nav agent still enabled to reset its path, so it comes before the agent is
    // switched off.
    Halt();
    // The body leaves the crowd at once; the living walk through where it fell.
    if (NavMeshAgent* a = agent()) a->SetEnabled(false);
    SetEnabled(false);
    // With the default message this reaches AiAnimationSwitch::OnAgentDeath, which starts the
    // death animation during the destroy delay.
    if (!deathMessage.empty()) gameObject().SendMessage(deathMessage, {}, false);
    GameObject* b = body.Get();
    // When a separate body is set, only that is destroyed here, not this object as such.
    world().Destroy(b ? b : &gameObject(), bodyDestroyDelay_);
    if (AiHooks* hooks = world().GetService<AiHooks>(); hooks && hooks->kill)
        world().Guard(*this, "kill hook", [&] { hooks->kill(*this); });
}

// ---------------------------------------------------------------- settings

void AiBehaviour::SetSightRange(float v) {
    sightRange_ = RequireAbove(v, 0, "sightRange");
}
void AiBehaviour::SetFieldOfView(float v) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(v > 0 && v <= 360)) throw FieldError("fieldOfView must be above 0 and at most 360 degrees");
    fieldOfView_ = v;
}
void AiBehaviour::SetSenseInterval(float v) {
    senseInterval_ = RequireAbove(v, 0, "senseInterval");
}
void AiBehaviour::SetPreferredDistance(float v) {
    preferredDistance_ = RequireAtLeast(v, 0, "preferredDistance");
}
void AiBehaviour::SetDodgeChance(float v) {
    dodgeChance_ = RequireUnit(v, "dodgeChance");
}
void AiBehaviour::SetBodyDestroyDelay(float v) {
    bodyDestroyDelay_ = RequireAtLeast(v, 0, "bodyDestroyDelay");
}

// Settings with a range rule are registered as properties through their setters, so values set by
// name are checked as well; the others are plain fields.
void AiBehaviour::Reflect(TypeBuilder<AiBehaviour>& t) {
    t.Field("aiType", &AiBehaviour::aiType)
        .Field("idleBehaviour", &AiBehaviour::idleBehaviour)
        .Field("target", &AiBehaviour::target)
        .Field("eyes", &AiBehaviour::eyes)
        .Field("eyeHeight", &AiBehaviour::eyeHeight)
        .Field("targetOffset", &AiBehaviour::targetOffset)
        .Property("sightRange", &AiBehaviour::sightRange, &AiBehaviour::SetSightRange)
        .Property("fieldOfView", &AiBehaviour::fieldOfView, &AiBehaviour::SetFieldOfView)
        .Field("sightMask", &AiBehaviour::sightMask)
        .Property("senseInterval", &AiBehaviour::senseInterval, &AiBehaviour::SetSenseInterval)
        .Field("loseTargetTime", &AiBehaviour::loseTargetTime)
        .Property("preferredDistance", &AiBehaviour::preferredDistance, &AiBehaviour::SetPreferredDistance)
        .Field("strafeDistance", &AiBehaviour::strafeDistance)
        .Field("strafeInterval", &AiBehaviour::strafeInterval)
        .Field("coverSearchRadius", &AiBehaviour::coverSearchRadius)
        .Field("chargeDistance", &AiBehaviour::chargeDistance)
        .Field("searchRadius", &AiBehaviour::searchRadius)
        .Field("wanderRadius", &AiBehaviour::wanderRadius)
        .Field("idlePause", &AiBehaviour::idlePause)
        .Field("patrolPoints", &AiBehaviour::patrolPoints)
        .Property("dodgeChance", &AiBehaviour::dodgeChance, &AiBehaviour::SetDodgeChance)
        .Field("dodgeDistance", &AiBehaviour::dodgeDistance)
        .Field("dodgeCooldown", &AiBehaviour::dodgeCooldown)
        .Field("turnSpeed", &AiBehaviour::turnSpeed)
        .Field("deathMessage", &AiBehaviour::deathMessage)
        .Field("body", &AiBehaviour::body)
        .Property("bodyDestroyDelay", &AiBehaviour::bodyDestroyDelay, &AiBehaviour::SetBodyDestroyDelay)
        .Method("Alert", &AiBehaviour::Alert)
        .Method("KillStep", &AiBehaviour::KillStep);
}

}  // namespace ss
