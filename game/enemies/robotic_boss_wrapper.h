#pragma once
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"

namespace ss {

class AiHealth;

// The death of a robot boss whose body is an AI agent: when the agent's health is used up the
// body plays its death animation, which then starts dissolving it through "_Progress".
class RoboticBossWrapper : public Behaviour {
public:
    static constexpr const char* kProgress = "_Progress";
    static constexpr float kDissolveStep = 0.01f;
    static constexpr double kDissolveInterval = 0.01;

    Material m_;
    bool isOnce = false;
    Ref<CapsuleCollider> capsuleCol;
    Ref<GameObject> enemyController;
    Ref<AiHealth> enemyHealthScript;

    // The death animation's event.
    void StartDissolving();
    Routine DisolvingBoss();

    // The agent's death takes its object with it at the end of the frame: the body leaves the
    // agent's hierarchy first, plays its fall and dissolve on its own, and goes when dissolved.
    void OutliveAgent(const GameObject& agent);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<RoboticBossWrapper>& t);

private:
    // "_Progress" of m_ and of every material drawn below this object that has it: the renderers
    // hold their own copies, and those are what the player sees.
    void SetProgress(float value);
    int DrawnDissolveMaterials() const;

    bool watching_ = false;  // a receiver was found to watch
    bool outlived_ = false;  // left its agent; removes itself once dissolved
};

}  // namespace ss
