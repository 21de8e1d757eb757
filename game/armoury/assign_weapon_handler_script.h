#pragma once
#include <string>

#include "engine/core/reflection.h"

namespace ss {

class Inventory;

// A start-of-level grant: puts two fixed weapons into the player's inventory.
class AssignWeaponHandlerScript : public Behaviour {
public:
    static constexpr const char* kFirstGrant = "assaultrifle";
    static constexpr const char* kSecondGrant = "pistol";

    Ref<Inventory> m_Inventory;  // on this object
    std::string weaponOne;       // grant keys ("knife", "pistol", ...)
    std::string weaponTwo;

    void Awake() override;
    void Start() override;
    // Gives one item of the type for every entry of the capacity list that names it.
    void AddWeapon(const std::string& weaponName);

    static void Reflect(TypeBuilder<AssignWeaponHandlerScript>& t);
};

}  // namespace ss
