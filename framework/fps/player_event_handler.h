#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

// The player's actions and events in one place: what the input started, the held weapon's name,
// and the camera shake the game sends.
class PlayerEventHandler : public Behaviour {
public:
    std::string currentWeaponName;  // the weapon in hand; kept by the weapon handler
    bool attackActive = false;
    bool aimActive = false;
    bool crouchActive = false;
    bool jumpActive = false;
    bool runActive = false;

    bool isAiming() const { return aimActive; }
    // The ground-stomp shake of the framework camera, `strength` 1 being a heavy one.
    void CameraGroundStomp(float strength);

    static void Reflect(TypeBuilder<PlayerEventHandler>& t);
};

}  // namespace ss
