#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

class PlayerEventHandler;

// Publishes the name of the weapon the player holds; the crosshair's auto-fire reach reads it.
class ToGetActiveWeaponStatus : public Behaviour {
public:
    static inline InstanceRef<ToGetActiveWeaponStatus> instance;
    static inline InstanceRef<PlayerEventHandler> m_Player;

    std::string activeWeaponName;
    std::string currentWeapon;

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<ToGetActiveWeaponStatus>& t);
};

}  // namespace ss
