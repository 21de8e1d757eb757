#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace ss {

class Animator;

// Drives the agent body's animator from the agent: speed, firing, the hit and death triggers. While it
// is disabled the body's animator is disabled too, so the game can hold enemies still.
class AiAnimationSwitch : public Behaviour {
public:
    Ref<Animator> animator;  // the first animator in the agent's children when unset
    // Parameter names; written only when the animator's controller has them.
    std::string speedParameter = "Speed";
    std::string shootParameter = "Shoot";
    std::string deathTrigger = "Die";
    std::string hitTrigger = "Hit";  // a flinch at each hit it lives through

    // The behaviour's death message.
    void OnAgentDeath();
    // From the behaviour, at each hit while alive.
    void OnAgentHit();

    Animator* FindAnimator();
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<AiAnimationSwitch>& t);

private:
    bool stoppedAnimator_ = false;
};

}  // namespace ss
