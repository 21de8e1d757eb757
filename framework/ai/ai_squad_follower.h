#pragma once
#include "engine/core/reflection.h"

namespace ss {

class AiSquadCaptain;

// A squad member: while its behaviour is idle it keeps to its slot near the captain.
class AiSquadFollower : public Behaviour {
public:
    Ref<AiSquadCaptain> captain;
    float followDistance = 1.5f;  // how far from its slot before it moves

    // The captain it follows, while that captain is alive and leads it.
    AiSquadCaptain* Captain() const;
    Vector3 SlotPosition() const;

    static void Reflect(TypeBuilder<AiSquadFollower>& t);
};

}  // namespace ss
