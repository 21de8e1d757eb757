#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace ss {

class FpsCamera;
class Weapon;

// Holds one of the player's weapons: the Weapon objects under the camera, known by their object
// names. Selecting another holsters the one in hand at once and draws the new one `switchTime`
// seconds later; only then is it held. Shots leave from the camera.
class WeaponHandler : public Behaviour {
public:
    float switchTime = 0.25f;
    int hitMask = ~(1 << 2);  // what shots strike; layer 2 is "Ignore Raycast"

    // Switches to the weapon named so; unknown names (and the one already in hand) change nothing.
    void SelectWeapon(const std::string& name);
    // The weapon in hand: null while none is, or while a switch is drawing the next one.
    Weapon* currentWeapon() const;
    // The name of the weapon last held in hand ("" before any), kept through a switch until it ends.
    const std::string& currentWeaponName() const { return currentName_; }
    bool switching() const;
    std::string switchingTo() const;
    Weapon* FindWeapon(std::string_view name) const;
    std::vector<Weapon*> weapons() const;

    void StartAttack();
    void StopAttack();
    bool attacking() const { return attacking_; }
    // Starts a reload of the weapon in hand; false while there is none to reload (switching).
    bool TryReload();

    FpsCamera* camera() const;
    Vector3 aimOrigin() const;
    Quaternion aimRotation() const;
    // hitMask without the player's own layer, so shots never strike the body they leave from.
    int shotMask() const;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<WeaponHandler>& t);

private:
    void FinishSwitch();
    std::vector<Ref<Weapon>> weapons_;
    Ref<Weapon> current_;
    Ref<Weapon> pending_;
    double switchEnds_ = 0;
    std::string currentName_;
    bool attacking_ = false;
};

}  // namespace ss
