#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/fps/damage_handler.h"

namespace ss {

// A hand-placed boss: walks towards the player and stops to shoot, driven by the triggers "Walk"
// and "Idle". It shoots only at a player it can see within AttackDistance, and counts for no level
// counter.
class BossAIScript : public DamageHandler {
public:
    Ref<Animator> _animator;
    Ref<NavMeshAgent> _navMeshAgent;
    Ref<GameObject> Player;
    float AttackDistance = 10;
    float FollowDistance = 20;
    float AttackProbability = 0.5f;
    float HitAccuracy = 0.5f;
    float DamagePoints = 2;
    AssetRef<AudioClip> GunSound;
    float dist = 0;       // the distance to the player in the last frame
    Ref<Transform> head;  // where it looks from; 1.6 m above its position when unset

    // A clear line from the boss's eyes to the player's body: walls and other bodies block it,
    // hit boxes and "Ignore Raycast" objects do not.
    bool CanSeePlayer() const;

    // Each sets its trigger only when layer 0 is not already in that state.
    void TriggerWalk();
    void TriggerIdle();
    // The shooting clip's event: one shot.
    void ShootEvent();
    // Answers the handler's "Die".
    void Die() override;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<BossAIScript>& t);

private:
    bool reportedMissing_ = false;
};

}  // namespace ss
