#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class AiSquadCaptain;
class AiSquadFollower;

// Hands an AI squad captain its members when the scene is created, before the captain's first
// frame.
class SquadMemberSetter : public Behaviour {
public:
    Ref<AiSquadCaptain> captain;
    std::vector<Ref<AiSquadFollower>> squadMembers;

    void Awake() override;

    static void Reflect(TypeBuilder<SquadMemberSetter>& t);
};

}  // namespace ss
