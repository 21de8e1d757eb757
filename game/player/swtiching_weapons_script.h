#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/sprite.h"

namespace ss {

class Image;
class LevelManagerScript;

// Decides which weapon the player holds: the equipped one at level start, the two loadout slots,
// next and previous owned weapon, the weapon panel (a paused state) and the dropped pick-up.
class SwtichingWeaponsScript : public Behaviour {
public:
    static constexpr float kChangeDelay = 0.5f;
    static constexpr int kModeUntouched = 0;
    static constexpr int kModeTapForced = 1;
    static constexpr int kModeAutoRestored = 2;

    std::vector<std::string> weaponsID;  // in-level name by weapon id 0..7
    std::vector<AssetRef<Sprite>> weaponIconArray;
    std::vector<std::string> weaponNameArray;  // in-level name by weapon-panel / pick-up id
    Ref<Image> weaponIcon;
    std::string equipWeapon1_Name;
    std::string equipWeapon2_Name;
    int wID = 0;
    bool NextWeaponUnlockCheck = false;
    Ref<LevelManagerScript> levelManager;
    Ref<GameObject> btnFocus;
    Ref<GameObject> btnAutoFire;
    Ref<GameObject> weaponSwitchingPanel;
    int modeRuntimeChange = kModeUntouched;
    Ref<GameObject> env;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void BtnOnWeapon1EquipClick();
    void BtnOnWeapon2EquipClick();
    void BtnOneDisabler();
    void BtnTwoDisabler();
    void NWeapon();
    void PWeapon();
    void MemoryFunction();
    void BtnOnWeaponSwitchClick();
    void BtnOnWeaponClick(int weaponID);
    void BtnOnWeaponChangeByID(int weaponID);
    Routine ChangeWeapon(int weaponID);

    static void Reflect(TypeBuilder<SwtichingWeaponsScript>& t);

private:
    LevelManagerScript* Manager();
    void SlotButtonRule(const std::string& name);
    void ShowFocus(bool show);
    void ShowAutoFire(bool show);
    // Icon and framework selection of weapon `wID`; false (content error) when it has no name.
    const std::string* NameOfWID();
    void ShowIconOfWID();
};

}  // namespace ss
