#pragma once
#include <array>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace ss {

class Image;
class Text;

// The armoury screen: lists weapon ids 0 to 8 (8 the grenade stock), shows the clicked entry's
// model and statistic bars, sells weapons and grenade packs, and sets the equipped weapon.
// The profile is the truth; every click reads it again.
class InventoryHandler : public Behaviour {
public:
    static inline InstanceRef<InventoryHandler> Instance;
    static constexpr int kBars = 6;
    static constexpr int kCashStep = 500;
    static constexpr float kCashInterval = 0.05f;
    static constexpr float kGrenadeInterval = 0.05f;
    static constexpr float kFillStep = 0.01f;
    static constexpr float kFillInterval = 0.01f;
    static constexpr int kBuySound = 3;
    static constexpr int kEntrySound = 4;
    static constexpr const char* kEquipped = "EQUIPPED";
    static constexpr const char* kSelect = "SELECT";

    std::vector<Ref<GameObject>> weaponModels;  // per id, grenades at 8
    std::vector<int> weaponsAmount;             // price per id
    int selectedWeaponID = 0;
    Ref<GameObject> selectBtnTM;                   // child 0: the caption
    Ref<GameObject> btnBuy;                        // child 0: the price
    std::vector<Ref<GameObject>> weaponsLockIcon;  // 0..4 = ids 3..7
    Ref<GameObject> grenadeTag;
    Ref<GameObject> dialog;  // not enough cash
    bool gameplayinventory = false;
    Ref<Text> currentCash;
    Ref<Text> grenadeCounter;
    std::vector<Ref<Image>> barsFiller;
    std::vector<Ref<GameObject>> barHolder;
    std::vector<float> damage_;
    std::vector<float> accuracy_;
    std::vector<float> range_;
    std::vector<float> rateOfFire_;
    std::vector<float> magzineSize_;
    std::vector<float> handling_;

    void Awake() override;
    // Opens on the equipped weapon.
    void OnEnable() override;
    void OnDisable() override;

    void OnWeaponClick(int clickID);
    void SelectEquipedWeapon();
    void BtnBuy();
    void CheckLockWeaponStatus();
    void DisableLockIcons();

    Routine SetFiller(Ref<Image> img, float amount);
    // Counts the cash label down by `amount` in steps of `multiplier`; the last step is what is left,
    // so the label lands on the balance it started from less the price.
    Routine ReductCash(int amount, int multiplier);
    Routine AddGrenade(int amount, int multiplier);

    static void Reflect(TypeBuilder<InventoryHandler>& t);

private:
    void CheckLockIcons();
    void SetCaption(const char* caption);
    void PlayClick(int clickID);
    Routine CountLabel(Ref<Text> label, const char* field, int amount, int multiplier, int sign,
                       float interval);
    const std::vector<float>& BarValues(int bar) const;

    std::array<RoutineHandle, kBars> fills_{};
};

}  // namespace ss
