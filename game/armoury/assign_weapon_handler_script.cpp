/*
 * Hands the player two fixed weapons when a level starts. Awake looks up the Inventory, Start
 * turns each grant key into an item type, and AddWeapon gives an item for every capacity entry of
 * that type.
 */
#include "game/armoury/assign_weapon_handler_script.h"

#include "framework/fps/inventory.h"
#include "game/frontend/menu_content.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

void AssignWeaponHandlerScript::Reflect(TypeBuilder<AssignWeaponHandlerScript>& t) {
    t.Field("weaponOne", &AssignWeaponHandlerScript::weaponOne)
        .Field("weaponTwo", &AssignWeaponHandlerScript::weaponTwo)
        .Method("AddWeapon", &AssignWeaponHandlerScript::AddWeapon);
    t.ReadOnly("m_Inventory", &AssignWeaponHandlerScript::m_Inventory);
}

void AssignWeaponHandlerScript::Awake() {
    m_Inventory = GetComponent<Inventory>();
    // Reported here once; AddWeapon then returns quietly when there is no inventory.
    if (!m_Inventory) ReportUnset(*this, "m_Inventory (the player's Inventory on this object)");
}

void AssignWeaponHandlerScript::Start() {
    // The grant is fixed, whatever the scene set.
    weaponOne = kFirstGrant;
    weaponTwo = kSecondGrant;
    AddWeapon(std::string(InventoryItemType(weaponOne)));
    AddWeapon(std::string(InventoryItemType(weaponTwo)));
}

void AssignWeaponHandlerScript::AddWeapon(const std::string& weaponName) {
    Inventory* inventory = m_Inventory.Get();
    // An empty name would otherwise match any capacity entry whose type is blank.
    if (!inventory || weaponName.empty()) return;
    // Copied first: giving an item must not disturb the walk over the list.
    const std::vector<ItemCapacity> entries = inventory->capacities;
    // There is no early exit, so a type listed twice is given twice.
    for (const ItemCapacity& entry : entries)
        if (entry.itemType == weaponName) inventory->GiveItem(weaponName, 0);
}

}  // namespace ss
