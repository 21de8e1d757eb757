#pragma once
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class Button;
class Text;

// The loadout screen: pick slot 1 or 2, then a weapon button; the weapon's in-level name goes into
// that slot and into the profile. Only owned weapons go in: the buttons of the others are locked.
class InventoryManager : public Behaviour {
public:
    static constexpr int kNoSlot = 0;

    Ref<Text> eqiupWeaponOneText;
    Ref<Text> eqiupWeaponTwoText;
    Ref<Button> weapon1Slot;
    Ref<Button> weapon2Slot;
    int selectedSlotID = kNoSlot;
    // The weapon buttons by weapon id (0 to 7), so a click knows which weapon it is and whether it
    // is owned. Child 0 of each carries the in-level name.
    std::vector<Ref<GameObject>> weaponButtons;
    // Buttons of weapons every player owns that have no weapon id (the free starting shotgun).
    std::vector<Ref<GameObject>> freeWeaponButtons;
    // A lock over each weapon button (by weapon id) shown while its weapon is not owned: a locked
    // button's own tint alone leaves its picture looking as ready as the others.
    std::vector<Ref<GameObject>> lockIcons;

    // Locks the buttons of the weapons not owned, each time the screen is shown.
    void OnEnable() override;
    // Shows the stored slots.
    void Start() override;

    void SelectedWeaponSlot(int slotID);
    void BtnEquipWeapon(GameObject* btn);
    void RefreshLocks();

    static void Reflect(TypeBuilder<InventoryManager>& t);

private:
    bool Owned(const GameObject& btn) const;
    void StoreSlots();
};

}  // namespace ss
