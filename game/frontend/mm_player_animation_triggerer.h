#pragma once
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class Animation;
class Animator;
class NavMeshAgent;

// A trigger volume on the menu soldier's path. Each volume does one thing when he walks in: fire
// (and maybe blow up a prop), reload, stand, or switch the weapon model on show. A volume that has
// fired ignores contacts until it is re-armed.
class MMPlayerAnimationTriggerer : public Behaviour {
public:
    static constexpr const char* kPlayerTag = "MMPlayer";
    static constexpr float kRearmSeconds = 20;
    static constexpr int kIdleClip = 0;
    static constexpr int kFireClip = 1;
    static constexpr int kReloadClip = 2;

    std::vector<std::string> animationList;  // clip names: idle, fire, reload
    Ref<Animation> anim;
    bool isFire = false;
    bool isReoad = false;
    bool isIdle = false;
    Ref<GameObject> weaponMuzzle;
    Ref<NavMeshAgent> agent;
    bool isOnce = false;
    bool isStopPlayer = false;
    Ref<GameObject> ExplodeableObj;
    bool isObjExplodeOnFire = false;
    float time = 0;  // seconds from the start of fire to the explosion
    bool isWeaponSwitcher = false;
    std::vector<Ref<GameObject>> isObjEnableOnSwitcher;
    std::vector<Ref<GameObject>> isObjDisableOnSwitcher;
    Ref<Animator> mAnimator;
    bool isGatling = false;
    Ref<GameObject> MMEnemy;  // may be empty

    void OnTriggerEnter(Collider& other) override;
    void ObjExploded();
    // The prop is back and the volume armed again.
    void EnableObjMesh();
    void ClearOnce() { isOnce = false; }
    void IsStopPlayer(bool toSet);

    static void Reflect(TypeBuilder<MMPlayerAnimationTriggerer>& t);

private:
    void SwitchWeapon();
    void PlayClip(int index, bool loop);
    void SetMuzzle(bool active);
};

}  // namespace ss
