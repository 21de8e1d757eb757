/*
 * Fills two loadout slots and holds the choice in three places: the two labels, the profile
 * strings and the carry-over record. The labels are the working copy: Start fills them from the
 * profile, a weapon click may change one, and StoreSlots writes both back out. A click changes a
 * label only while selectedSlotID is 1 or 2, so the slot has to be picked before the weapon.
 * Ownership is read from the profile again at each refresh and at each click made with a slot
 * chosen.
 */
#include "game/armoury/inventory_manager.h"

#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_content.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {
constexpr Color kChosenSlot = Color::red();
constexpr Color kOtherSlot{0, 1, 0, 1};

// Colours the button's target graphic, or the Image on the same object when it has none. An unset
// slot, or one with neither, keeps its look without a report.
void Tint(const Ref<Button>& slot, Color c) {
    Button* b = slot.Get();
    if (!b) return;
    Graphic* g = b->targetGraphic.Get();
    if (!g) g = b->GetComponent<Image>();
    if (g) g->color = c;
}
}  // namespace

void InventoryManager::Reflect(TypeBuilder<InventoryManager>& t) {
    t.Field("eqiupWeaponOneText", &InventoryManager::eqiupWeaponOneText)
        .Field("eqiupWeaponTwoText", &InventoryManager::eqiupWeaponTwoText)
        .Field("weapon1Slot", &InventoryManager::weapon1Slot)
        .Field("weapon2Slot", &InventoryManager::weapon2Slot)
        .Field("selectedSlotID", &InventoryManager::selectedSlotID)
        .Field("weaponButtons", &InventoryManager::weaponButtons)
        .Field("freeWeaponButtons", &InventoryManager::freeWeaponButtons)
        .Field("lockIcons", &InventoryManager::lockIcons)
        .Method("SelectedWeaponSlot", &InventoryManager::SelectedWeaponSlot)
        .Method("BtnEquipWeapon", &InventoryManager::BtnEquipWeapon)
        .Method("RefreshLocks", &InventoryManager::RefreshLocks);
}

void InventoryManager::OnEnable() {
    RefreshLocks();
}

void InventoryManager::Start() {
    ProfileStore& prefs = world().prefs();
    menu::SetText(*this, eqiupWeaponOneText, prefs.GetString(keys::weaponOne), "eqiupWeaponOneText");
    menu::SetText(*this, eqiupWeaponTwoText, prefs.GetString(keys::weaponTwo), "eqiupWeaponTwoText");
    if (UserStatsHolder* record = UserStatsHolder::Instance.Get()) {
        // The record copies the labels just filled, so an unset label leaves its name in the
        // record as it was.
        if (Text* one = eqiupWeaponOneText.Get()) record->selectedWeaponOneName = one->text;
        if (Text* two = eqiupWeaponTwoText.Get()) record->selectedWeaponTwoName = two->text;
    }
}

void InventoryManager::RefreshLocks() {
    for (size_t id = 0; id < weaponButtons.size(); ++id) {
        GameObject* btn = weaponButtons[id].Get();
        if (!btn) continue;
        const bool owned = weapons::OwnedInArmoury(world().prefs(), static_cast<int>(id));
        if (auto* control = btn->GetComponent<Button>()) control->interactable = owned;
        // Icons pair with buttons by index; the list may be shorter, and a button without an icon
        // still locks.
        if (id < lockIcons.size())
            if (GameObject* lock = lockIcons[id].Get()) lock->SetActive(!owned);
    }
}

// Free buttons are matched first because they have no id to look up. For the rest the position is
// the id: the button at index 3 is checked as weapon 3.
bool InventoryManager::Owned(const GameObject& btn) const {
    for (const Ref<GameObject>& free : freeWeaponButtons)
        if (free.Get() == &btn) return true;
    for (size_t id = 0; id < weaponButtons.size(); ++id)
        if (weaponButtons[id].Get() == &btn) {
            // A listed button whose index is no equippable id ends in the same error as an
            // unlisted one.
            if (!weapons::IsEquippableId(static_cast<int>(id))) break;
            return weapons::OwnedInArmoury(world().prefs(), static_cast<int>(id));
        }
    log().ContentError(
        Where(*this),
        btn.path() +
            " is not among weaponButtons (ids 0 to 7) or freeWeaponButtons; its weapon cannot be checked "
            "for ownership and is not equipped");
    return false;
}

// Any other id is stored but recolours nothing, and the next weapon click then fills no slot.
void InventoryManager::SelectedWeaponSlot(int slotID) {
    selectedSlotID = slotID;
    if (slotID == 1) {
        Tint(weapon1Slot, kChosenSlot);
        Tint(weapon2Slot, kOtherSlot);
    } else if (slotID == 2) {
        Tint(weapon2Slot, kChosenSlot);
        Tint(weapon1Slot, kOtherSlot);
    }
}

void InventoryManager::BtnEquipWeapon(GameObject* btn) {
    if (!btn) {
        ReportUnset(*this, "the weapon button of BtnEquipWeapon");
        return;
    }
    Text* nameLabel = menu::ChildLabel(*this, *btn, 0, "BtnEquipWeapon");
    Text* one = Required(*this, eqiupWeaponOneText, "eqiupWeaponOneText");
    Text* two = Required(*this, eqiupWeaponTwoText, "eqiupWeaponTwoText");
    // Both labels are needed even to fill one slot, since the duplicate test below reads the
    // other.
    if (!nameLabel || !one || !two) return;
    const std::string name = nameLabel->text;
    // A weapon never bought stays out of the slots.
    if (selectedSlotID == 1 || selectedSlotID == 2) {
        if (!Owned(*btn)) {
            log().Info(name + " is not owned; the loadout is unchanged");
        } else if (selectedSlotID == 1) {
            if (two->text != name) one->text = name;  // one weapon can't fill both slots
        } else {
            if (one->text != name) two->text = name;
        }
    }
    // Runs even when nothing was equipped; it then stores the names already shown.
    StoreSlots();
}

void InventoryManager::StoreSlots() {
    Text* one = eqiupWeaponOneText.Get();
    Text* two = eqiupWeaponTwoText.Get();
    if (!one || !two) return;
    ProfileStore& prefs = world().prefs();
    prefs.SetString(keys::weaponOne, one->text);
    prefs.SetString(keys::weaponTwo, two->text);
    if (UserStatsHolder* record = UserStatsHolder::Instance.Get()) {
        record->selectedWeaponOneName = one->text;
        record->selectedWeaponTwoName = two->text;
    } else {
        ReportUnset(*this, "the carry-over record (UserStatsHolder)");
    }
}

}  // namespace ss
