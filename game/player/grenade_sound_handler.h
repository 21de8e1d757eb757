#pragma once
#include "engine/core/world.h"

namespace ss {

// On the grenade-throwing weapon: its throw animation's event plays the throw sound.
class GrenadeSoundHandler : public Behaviour {
public:
    void ThrowGrenadeEffect();

    static void Reflect(TypeBuilder<GrenadeSoundHandler>& t);
};

}  // namespace ss
