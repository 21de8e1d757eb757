/*
 * Uses one random index into two parallel lists: the model shown and the weapon id given both come
 * from `weaponID`. Enabling the object draws the index and shows its model; the player entering
 * the trigger passes the id to the weapon switcher and switches the pick-up off.
 */
#include "game/player/in_game_weapon_pickup_script.h"

#include "engine/physics/collider.h"
#include "game/player/player_links.h"
#include "game/player/swtiching_weapons_script.h"

namespace ss {

void InGameWeaponPickupScript::Reflect(TypeBuilder<InGameWeaponPickupScript>& t) {
    t.Field("weaponOrgGameID", &InGameWeaponPickupScript::weaponOrgGameID)
        .Field("weaponModels", &InGameWeaponPickupScript::weaponModels)
        .Field("weaponID", &InGameWeaponPickupScript::weaponID)
        .Field("pickupGameObject", &InGameWeaponPickupScript::pickupGameObject)
        .Field("wSelector", &InGameWeaponPickupScript::wSelector);
}

void InGameWeaponPickupScript::Awake() {
    // The switcher may sit in a root that is still being activated.
    wSelector = world().FindObjectOfType<SwtichingWeaponsScript>(true);
}

void InGameWeaponPickupScript::OnEnable() {
    Draw();
    // Hides every model first, as the one shown last time may still be active.
    for (const Ref<GameObject>& model : weaponModels)
        if (GameObject* m = model.Get()) m->SetActive(false);
    if (const Ref<GameObject>* shown = At(*this, weaponModels, weaponID, "weaponModels"))
        if (GameObject* m = shown->Get()) m->SetActive(true);
}

// Taken or not, the next placement offers a fresh draw.
void InGameWeaponPickupScript::OnDisable() {
    Draw();
}

// The range comes from the id list, so `weaponModels` needs an entry at each of its indices, in
// the same order.
void InGameWeaponPickupScript::Draw() {
    weaponID = random().Range(0, static_cast<int>(weaponOrgGameID.size()));
}

void InGameWeaponPickupScript::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    SwtichingWeaponsScript* selector = Required(*this, wSelector, "wSelector");
    const int* id = At(*this, weaponOrgGameID, weaponID, "weaponOrgGameID");
    if (selector && id) selector->BtnOnWeaponChangeByID(*id);
    // Runs even when the switcher or the id was not found, so the pick-up goes away on touch in
    // either case.
    if (GameObject* pickup = Required(*this, pickupGameObject, "pickupGameObject")) pickup->SetActive(false);
}

}  // namespace ss
