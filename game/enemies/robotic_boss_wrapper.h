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

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<RoboticBossWrapper>& t);

private:
    bool watching_ = false;  // a receiver was found to watch
};

}  // namespace ss
