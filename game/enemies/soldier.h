#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_mesh_agent.h"
#include "framework/fps/damage_handler.h"

namespace ss {

// A hand-placed enemy: chases the player when near, stops to shoot when it can see the player,
// and plays its death when its health is used up. It counts for no level counter.
class Soldier : public DamageHandler {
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
    Ref<Transform> head;

    // Sight means the first thing on the line to the target belongs to the player's hierarchy.
    static bool InLineOfSight(Vector3 from, const Transform& target);
    // The other test: a clear line counts as sight, and so does a hit on the target's own hierarchy.
    static bool InLineOfSight(Vector3 from, const Transform& target, Vector3 targetOffset);

    // The shooting clip's event: one shot.
    void ShootEvent();
    // Answers the handler's "Die".
    void Die() override;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<Soldier>& t);

private:
    bool reportedMissing_ = false;
};

}  // namespace ss
