#pragma once
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

// A mission character model that taunts with one of three random animations.
class MissionObjectModelController : public Behaviour {
public:
    void TauntTriiger();

    static void Reflect(TypeBuilder<MissionObjectModelController>& t);
};

}  // namespace ss
