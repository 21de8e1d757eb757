#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// On each target of a route: the player passing it advances the route once and removes it.
class TargetPassDetector : public Behaviour {
public:
    bool isNext = false;  // passed

    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeBuilder<TargetPassDetector>& t);
};

}  // namespace ss
