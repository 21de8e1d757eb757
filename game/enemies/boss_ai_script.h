#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/fps/damage_handler.h"

namespace ss {

// A hand-placed boss: walks towards the player and stops to shoot, driven by the triggers "Walk"
// and "Idle". It tests no sight (it shoots through walls) and counts for no level counter.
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
    float dist = 0;  // the distance to the player in the last frame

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
