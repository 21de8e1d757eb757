#pragma once
#include "engine/core/world.h"

namespace ss {

// Pushes an effect object along its own forward axis at a constant speed.
class Particlemove : public Behaviour {
public:
    float speed = 100;  // distance a second
    // Kept for whoever hands the effect a target; the motion does not use it.
    Ref<Transform> TargetPosition;

    void Assignposition(Transform* target) { TargetPosition = target; }

    void Update() override;
    static void Reflect(TypeBuilder<Particlemove>& t);

private:
    // Methods called by name take objects, not transforms.
    void AssignpositionOf(GameObject* target) { Assignposition(target ? &target->transform() : nullptr); }
};

}  // namespace ss
