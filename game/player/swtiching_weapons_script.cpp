/*
 * Turns button presses and stored loadout choices into weapon selections in the framework, and
 * keeps the focus button, auto-fire button and icon in line with them. Two tables are in play:
 * weaponsID is indexed by wID for level start and next/previous, while weaponNameArray is indexed
 * by the id that the panel or a pick-up passes in. Slot buttons bypass both and select by name.
 * Awake must read the slot names before a slot button is used. Panel and pick-up changes go
 * through a delayed coroutine, the others select at once.
 */
#include "game/player/swtiching_weapons_script.h"

#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "game/player/level_manager_script.h"
#include "game/player/player_links.h"
#include "game/profile/profile_keys.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {
constexpr int kLastWeaponId = weapons::kEquippableCount - 1;
}

void SwtichingWeaponsScript::Reflect(TypeBuilder<SwtichingWeaponsScript>& t) {
    t.Field("weaponsID", &SwtichingWeaponsScript::weaponsID)
        .Field("weaponIconArray", &SwtichingWeaponsScript::weaponIconArray)
        .Field("weaponNameArray", &SwtichingWeaponsScript::weaponNameArray)
        .Field("weaponIcon", &SwtichingWeaponsScript::weaponIcon)
        .Field("equipWeapon1_Name", &SwtichingWeaponsScript::equipWeapon1_Name)
        .Field("equipWeapon2_Name", &SwtichingWeaponsScript::equipWeapon2_Name)
        .Field("wID", &SwtichingWeaponsScript::wID)
        .Field("NextWeaponUnlockCheck", &SwtichingWeaponsScript::NextWeaponUnlockCheck)
        .Field("levelManager", &SwtichingWeaponsScript::levelManager)
        .Field("btnFocus", &SwtichingWeaponsScript::btnFocus)
        .Field("btnAutoFire", &SwtichingWeaponsScript::btnAutoFire)
        .Field("weaponSwitchingPanel", &SwtichingWeaponsScript::weaponSwitchingPanel)
        .Field("modeRuntimeChange", &SwtichingWeaponsScript::modeRuntimeChange)
        .Field("env", &SwtichingWeaponsScript::env)
        .Method("BtnOnWeapon1EquipClick", &SwtichingWeaponsScript::BtnOnWeapon1EquipClick)
        .Method("BtnOnWeapon2EquipClick", &SwtichingWeaponsScript::BtnOnWeapon2EquipClick)
        .Method("BtnOneDisabler", &SwtichingWeaponsScript::BtnOneDisabler)
        .Method("BtnTwoDisabler", &SwtichingWeaponsScript::BtnTwoDisabler)
        .Method("NWeapon", &SwtichingWeaponsScript::NWeapon)
        .Method("PWeapon", &SwtichingWeaponsScript::PWeapon)
        .Method("MemoryFunction", &SwtichingWeaponsScript::MemoryFunction)
        .Method("BtnOnWeaponSwitchClick", &SwtichingWeaponsScript::BtnOnWeaponSwitchClick)
        .Method("BtnOnWeaponClick", &SwtichingWeaponsScript::BtnOnWeaponClick)
        .Method("BtnOnWeaponChangeByID", &SwtichingWeaponsScript::BtnOnWeaponChangeByID);
}

void SwtichingWeaponsScript::Awake() {
    // Sets the fixed step for the whole world, not just this component: 0.02 seconds is 50 steps
    // per second.
    world().SetFixedDeltaTime(0.02);
    // The slot buttons select what the loadout held when the level was entered.
    equipWeapon1_Name = world().prefs().GetString(keys::weaponOne);
    equipWeapon2_Name = world().prefs().GetString(keys::weaponTwo);
}

void SwtichingWeaponsScript::OnEnable() {
    // env is optional, so a missing one is passed over without a content error.
    if (GameObject* e = env.Get()) e->SetActive(true);
}

void SwtichingWeaponsScript::Start() {
    // Runs before the equipped weapon is looked up, so the buttons follow slot one even if wID has
    // no name. When it has one, the ShowFocus call below decides the focus button again.
    BtnOneDisabler();
    wID = world().prefs().GetInt(keys::EW);
    const std::string* name = NameOfWID();
    if (!name) return;  // the player keeps what the framework holds
    ShowFocus(*name != weapon_names::GatlingGun);
    // A stored auto-fire choice gives way to tap fire for these two weapons. modeRuntimeChange
    // records that the change was forced here rather than chosen, and the stored preference itself
    // is not rewritten.
    if (world().prefs().GetInt(keys::isAutoFire) == 1 &&
        (*name == weapon_names::AssaultSniper || *name == weapon_names::GrenadeLauncher)) {
        log().Info("Mode is change Runtime");
        if (LevelManagerScript* m = Manager()) m->SwitchToTapFire();
        modeRuntimeChange = kModeTapForced;
    } else if (modeRuntimeChange == kModeTapForced) {
        log().Info("Mode is change Runtime Back to Its Orignal");
        if (LevelManagerScript* m = Manager()) m->SwitchToAutoFire();
        modeRuntimeChange = kModeAutoRestored;
    }
    player::SelectWeapon(*this, *name);
    ShowIconOfWID();
}

LevelManagerScript* SwtichingWeaponsScript::Manager() {
    return Required(*this, levelManager, "levelManager");
}

void SwtichingWeaponsScript::ShowFocus(bool show) {
    if (GameObject* b = Required(*this, btnFocus, "btnFocus")) b->SetActive(show);
}

void SwtichingWeaponsScript::ShowAutoFire(bool show) {
    if (GameObject* b = Required(*this, btnAutoFire, "btnAutoFire")) b->SetActive(show);
}

const std::string* SwtichingWeaponsScript::NameOfWID() {
    return At(*this, weaponsID, wID, "weaponsID");
}

void SwtichingWeaponsScript::ShowIconOfWID() {
    Image* icon = Required(*this, weaponIcon, "weaponIcon");
    const AssetRef<Sprite>* sprite = At(*this, weaponIconArray, wID, "weaponIconArray");
    // Both lookups must succeed; otherwise the icon keeps the sprite it had.
    if (icon && sprite) icon->sprite = *sprite;
}

// ------------------------------------------------------------------ loadout slots

void SwtichingWeaponsScript::SlotButtonRule(const std::string& name) {
    if (name == weapon_names::GatlingGun) {
        if (LevelManagerScript* m = Manager()) m->OutFocus();
        ShowFocus(false);
    } else {
        ShowFocus(true);
    }
    // The sniper is put in tap fire and loses the auto-fire button, so the player cannot switch
    // back from the HUD while this rule stands.
    if (name == weapon_names::AssaultSniper) {
        if (LevelManagerScript* m = Manager()) m->SwitchToTapFire();
        ShowAutoFire(false);
    } else {
        ShowAutoFire(true);
    }
    // Has to stay last. For the launcher the two tests above both take their else branch and show
    // the buttons, and this block then hides them again.
    if (name == weapon_names::GrenadeLauncher) {
        ShowFocus(false);
        ShowAutoFire(false);
    }
}

void SwtichingWeaponsScript::BtnOneDisabler() {
    // Reads the slot from the prefs on each call, whereas equipWeapon1_Name holds what Awake read
    // once.
    SlotButtonRule(world().prefs().GetString(keys::weaponOne));
}
void SwtichingWeaponsScript::BtnTwoDisabler() {
    SlotButtonRule(world().prefs().GetString(keys::weaponTwo));
}

void SwtichingWeaponsScript::BtnOnWeapon1EquipClick() {
    BtnOneDisabler();
    player::SelectWeapon(*this, equipWeapon1_Name);
}

void SwtichingWeaponsScript::BtnOnWeapon2EquipClick() {
    BtnTwoDisabler();
    player::SelectWeapon(*this, equipWeapon2_Name);
}

// ------------------------------------------------------------------ next and previous

void SwtichingWeaponsScript::MemoryFunction() {
    // Ids outside the equippable range leave the flag as the last test set it.
    if (weapons::IsEquippableId(wID)) NextWeaponUnlockCheck = weapons::OwnedInLevel(world().prefs(), wID);
}

// Steps upward to the next owned weapon. From wID 2 with only 5 owned above it, ids 3 and 4 are
// tried and passed over, and 5 is selected. If nothing above is owned, wID still moves to the last
// id, so it can then differ from the weapon in hand.
void SwtichingWeaponsScript::NWeapon() {
    while (true) {
        ++wID;
        if (wID > kLastWeaponId) {
            // Nothing owned beyond: stay at the boundary, holding what is held.
            wID = kLastWeaponId;
            return;
        }
        MemoryFunction();
        // MemoryFunction answers through this field rather than a return value, so it must run
        // right before the test; otherwise the previous id's answer would be used.
        if (NextWeaponUnlockCheck) break;
    }
    if (LevelManagerScript* m = Manager()) m->OutFocus();
    const std::string* name = NameOfWID();
    if (!name) return;
    ShowIconOfWID();
    player::SelectWeapon(*this, *name);
    ShowFocus(*name != weapon_names::GatlingGun);
}

void SwtichingWeaponsScript::PWeapon() {
    while (true) {
        --wID;
        if (wID < 0) {
            wID = 0;
            return;
        }
        // Called for each id tried, so it also happens when the search reaches 0 without finding
        // an owned weapon. NWeapon calls it only after a find.
        if (LevelManagerScript* m = Manager()) m->OutFocus();
        MemoryFunction();
        if (NextWeaponUnlockCheck) break;
    }
    const std::string* name = NameOfWID();
    if (!name) return;
    ShowFocus(*name != weapon_names::GatlingGun);
    ShowIconOfWID();
    player::SelectWeapon(*this, *name);
}

// ------------------------------------------------------------------ weapon panel and pick-up

void SwtichingWeaponsScript::BtnOnWeaponSwitchClick() {
    // Stops game time while the panel is open; BtnOnWeaponClick sets it back to 1 when a weapon is
    // picked.
    world().SetTimeScale(0);
    if (GameObject* panel = Required(*this, weaponSwitchingPanel, "weaponSwitchingPanel"))
        panel->SetActive(true);
}

// Closes the panel and starts the delayed change. Neither wID nor the icon is touched, so next and
// previous carry on from the wID they last had.
void SwtichingWeaponsScript::BtnOnWeaponClick(int weaponID) {
    if (LevelManagerScript* m = Manager()) m->OutFocus();
    StartCoroutine(ChangeWeapon(weaponID));
    world().SetTimeScale(1);
    if (weaponID == weapons::kGatlingId)
        ShowFocus(false);
    else if (GameObject* b = btnFocus.Get(); b && !b->activeSelf())
        b->SetActive(true);
    if (GameObject* panel = Required(*this, weaponSwitchingPanel, "weaponSwitchingPanel"))
        panel->SetActive(false);
}

void SwtichingWeaponsScript::BtnOnWeaponChangeByID(int weaponID) {
    // Only the weapon changes on this path; the time scale, panel and focus button stay as they
    // are.
    StartCoroutine(ChangeWeapon(weaponID));
}

Routine SwtichingWeaponsScript::ChangeWeapon(int weaponID) {
    // A bad id keeps the weapon in hand.
    const std::string* name = At(*this, weaponNameArray, weaponID, "weaponNameArray");
    if (!name) co_return;
    // Copies the name because the pointer leads into weaponNameArray, which could change during
    // the wait and leave it dangling.
    std::string chosen = *name;
    // Nothing cancels a change already waiting, so two quick requests both go through, each after
    // its own half second.
    co_await WaitForSeconds(kChangeDelay);
    player::SelectWeapon(*this, chosen);
}

}  // namespace ss
