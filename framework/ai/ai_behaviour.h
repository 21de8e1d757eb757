#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class AiCoverPoint;
class AiGun;
class AiSquadCaptain;
class AiSquadFollower;
class NavMeshAgent;

// Tactical agents keep their distance, take cover or strafe; berserkers charge.
enum class AiType { Tactical, Berserker };
inline std::vector<std::string_view> EnumNames(AiType) {
    return {"Tactical", "Berserker"};
}

// What an agent does while it has no target in sight.
enum class AiIdleBehaviour { Search, Patrol, Wander };
inline std::vector<std::string_view> EnumNames(AiIdleBehaviour) {
    return {"Search", "Patrol", "Wander"};
}

enum class AiState { Idle, Engage, Dead };

// The agent's brain: senses the player by sight rays, idles, engages, fires its gun, and runs the
// kill step when its health receiver says it is dead.
class AiBehaviour : public Behaviour {
public:
    AiType aiType = AiType::Tactical;
    AiIdleBehaviour idleBehaviour = AiIdleBehaviour::Search;
    Ref<GameObject> target;  // the object tagged "Player" when unset
    Ref<GameObject> eyes;    // sight origin; the object's position + eyeHeight when unset
    float eyeHeight = 1.6f;
    Vector3 targetOffset{0, 1, 0};            // aim point on the target, from its position
    int sightMask = ~((1 << 2) | (1 << 25));  // what blocks sight; hit boxes never do
    float loseTargetTime = 6;                 // engaged this long after the target was last seen
    float strafeDistance = 4;
    float strafeInterval = 2.5f;
    float coverSearchRadius = 15;
    float chargeDistance = 2;
    float searchRadius = 8;
    float wanderRadius = 10;
    float idlePause = 2;  // rest at each patrol or wander point
    std::vector<Ref<GameObject>> patrolPoints;
    float dodgeDistance = 3;
    float dodgeCooldown = 2;
    float turnSpeed = 360;  // degrees a second, turning to the target while engaged
    std::string deathMessage = "OnAgentDeath";
    Ref<GameObject> body;  // the animated body, destroyed after bodyDestroyDelay; this object when unset

    AiState state() const { return state_; }
    bool canSeeTarget() const { return seen_; }
    // The target now: `target`, or the object tagged "Player".
    GameObject* Target();
    Vector3 EyePosition() const;
    Vector3 lastKnownPosition() const { return lastKnown_; }
    AiGun* gun() const;
    NavMeshAgent* agent() const;

    // Engage the target now, as when hurt or when a squad mate engages.
    void Alert();
    // The receiver's awareness and dodge reactions to one damage.
    void OnDamaged(float amount);
    // Ends combat and idle, sends deathMessage, destroys the body after its delay, runs the kill
    // hook. Acts only while enabled, and only once.
    void KillStep();
    bool killed() const { return killed_; }

    // One sight test from the eyes to the target, range and field of view included.
    bool LookForTarget();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<AiBehaviour>& t);

    // Validated settings.
    float sightRange() const { return sightRange_; }
    void SetSightRange(float v);
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float v);
    float senseInterval() const { return senseInterval_; }
    void SetSenseInterval(float v);
    float preferredDistance() const { return preferredDistance_; }
    void SetPreferredDistance(float v);
    float dodgeChance() const { return dodgeChance_; }
    void SetDodgeChance(float v);
    float bodyDestroyDelay() const { return bodyDestroyDelay_; }
    void SetBodyDestroyDelay(float v);

private:
    float sightRange_ = 40;
    float fieldOfView_ = 140;  // degrees; while engaged the agent looks all round
    float senseInterval_ = 0.2f;
    float preferredDistance_ = 12;
    float dodgeChance_ = 0.3f;
    float bodyDestroyDelay_ = 3;

    void FindParts();
    void Sense();
    void EnterEngage();
    void EnterIdle();
    void Engage();
    void EngageTactical(Vector3 targetPos);
    void Idle();
    bool Follow();
    void UpdateGun();
    void FaceTarget();
    AiCoverPoint* FindCover(Vector3 targetPos);
    void ReleaseCover();
    // Asks the agent for a path, sparing the pathfinder when the goal hardly moved.
    void MoveTo(Vector3 point, bool force = false);
    void Halt();
    bool Arrived() const;
    bool CanMove() const;
    Vector3 RandomPointAround(Vector3 centre, float radius);
    double now() const;

    AiState state_ = AiState::Idle;
    bool seen_ = false;
    bool killed_ = false;
    bool hasGoal_ = false;
    bool reportedNoAgent_ = false;
    Vector3 home_;
    Vector3 goal_;
    Vector3 lastKnown_;
    double lastSeen_ = -1e9;
    double nextSense_ = 0;
    double nextRepath_ = 0;
    double nextStrafe_ = 0;
    double nextCoverSearch_ = 0;
    double idleUntil_ = 0;     // resting at a patrol or wander point
    double idleGoalTime_ = 0;  // search goals are renewed after a while
    double dodgeUntil_ = 0;
    double nextDodge_ = 0;
    double nextTargetSearch_ = 0;
    int patrolIndex_ = 0;
    bool resting_ = false;
    Ref<GameObject> foundTarget_;
    Ref<AiCoverPoint> cover_;
    Ref<AiGun> gun_;
    Ref<NavMeshAgent> agent_;
    Ref<AiSquadCaptain> captainOf_;  // this agent leads a squad
    Ref<AiSquadFollower> follower_;  // this agent follows a captain
};

}  // namespace ss
