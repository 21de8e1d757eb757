/*
 * Runs the weapon shop: it shows one entry at a time, sells it and equips it. OnWeaponClick is the
 * centre, setting selectedWeaponID and redrawing the bars, model, buttons and price from the
 * tables and the profile; BtnBuy and SelectEquipedWeapon then act on that selection. The profile
 * holds the true cash, grenade count and ownership and is changed at once, while coroutines move
 * the labels and bars towards the new values over time.
 */
#include "game/armoury/inventory_handler.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_content.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/profile/profile_keys.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

namespace {
// In the order of BarValues, so that a message about bar k names the array it was read from.
constexpr const char* kBarFields[InventoryHandler::kBars] = {"damage_",     "accuracy_",    "range_",
                                                             "rateOfFire_", "magzineSize_", "handling_"};
constexpr int kFillSteps = 100;  // fill steps of 0.01 from empty to full
}  // namespace

// The six statistic names are repeated in kBarFields for error messages; change both together.
void InventoryHandler::Reflect(TypeBuilder<InventoryHandler>& t) {
    t.Field("weaponModels", &InventoryHandler::weaponModels)
        .Field("weaponsAmount", &InventoryHandler::weaponsAmount)
        .Field("selectedWeaponID", &InventoryHandler::selectedWeaponID)
        .Field("selectBtnTM", &InventoryHandler::selectBtnTM)
        .Field("btnBuy", &InventoryHandler::btnBuy)
        .Field("weaponsLockIcon", &InventoryHandler::weaponsLockIcon)
        .Field("grenadeTag", &InventoryHandler::grenadeTag)
        .Field("dialog", &InventoryHandler::dialog)
        .Field("gameplayinventory", &InventoryHandler::gameplayinventory)
        .Field("currentCash", &InventoryHandler::currentCash)
        .Field("grenadeCounter", &InventoryHandler::grenadeCounter)
        .Field("barsFiller", &InventoryHandler::barsFiller)
        .Field("barHolder", &InventoryHandler::barHolder)
        .Field("damage_", &InventoryHandler::damage_)
        .Field("accuracy_", &InventoryHandler::accuracy_)
        .Field("range_", &InventoryHandler::range_)
        .Field("rateOfFire_", &InventoryHandler::rateOfFire_)
        .Field("magzineSize_", &InventoryHandler::magzineSize_)
        .Field("handling_", &InventoryHandler::handling_)
        .Method("OnWeaponClick", &InventoryHandler::OnWeaponClick)
        .Method("SelectEquipedWeapon", &InventoryHandler::SelectEquipedWeapon)
        .Method("BtnBuy", &InventoryHandler::BtnBuy)
        .Method("CheckLockWeaponStatus", &InventoryHandler::CheckLockWeaponStatus)
        .Method("DisableLockIcons", &InventoryHandler::DisableLockIcons);
}

// Any number outside 0 to 4 falls through to handling_, so callers keep to bars below kBars.
const std::vector<float>& InventoryHandler::BarValues(int bar) const {
    switch (bar) {
        case 0:
            return damage_;
        case 1:
            return accuracy_;
        case 2:
            return range_;
        case 3:
            return rateOfFire_;
        case 4:
            return magzineSize_;
        default:
            return handling_;
    }
}

void InventoryHandler::Awake() {
    Instance = this;
}

void InventoryHandler::OnEnable() {
    int equipped = world().prefs().GetInt(keys::EW);
    log().Info("armoury opens on weapon " + std::to_string(equipped));
    OnWeaponClick(equipped);
    CheckLockWeaponStatus();
    // The second call is needed because CheckLockWeaponStatus has just set the caption to kSelect;
    // this puts kEquipped back and redraws the buttons from the profile. The first call had to
    // come before it to set selectedWeaponID.
    OnWeaponClick(equipped);
}

void InventoryHandler::OnDisable() {
    // The count-downs end with the screen; the label goes back to the truth.
    if (GameObject* d = dialog.Get()) d->SetActive(false);
    // A count-down from 50000 to 30000 that is cut off part-way still leaves 30000 on the label,
    // as the profile was charged when the purchase was made.
    if (Text* label = currentCash.Get())
        label->text = std::to_string(world().prefs().GetInt(keys::currentCash));
}

void InventoryHandler::PlayClick(int clickID) {
    // The menu's audio; the armoury inside a level has none.
    if (MMSoundHandler* sounds = MMSoundHandler::Instance.Get()) sounds->TriggerClickSoundEffect(clickID);
}

// The caption is the label at child 0 of the select button; if either is missing, nothing is
// written.
void InventoryHandler::SetCaption(const char* caption) {
    if (GameObject* select = Required(*this, selectBtnTM, "selectBtnTM"))
        if (Text* label = menu::ChildLabel(*this, *select, 0, "selectBtnTM")) label->text = caption;
}

void InventoryHandler::OnWeaponClick(int clickID) {
    // Tested before anything changes, so a bad id leaves the former selection and its display in
    // place.
    if (!weapons::IsWeaponId(clickID)) {
        log().ContentError(Where(*this), "weapon id " + std::to_string(clickID) +
                                             " is not an armoury entry (expected 0 to 8); nothing is shown");
        return;
    }
    // A "not enough cash" dialog from an earlier BtnBuy must not stay up over another entry.
    menu::SetActive(*this, dialog, false, "dialog");
    selectedWeaponID = clickID;

    // A new click takes the bars over from the last one's fills, so each bar ends on this entry.
    for (int k = 0; k < kBars; ++k) {
        StopCoroutine(fills_[static_cast<size_t>(k)]);
        // Cleared because a new fill may not start: with no table value or no image for this bar,
        // the old handle would otherwise remain.
        fills_[static_cast<size_t>(k)] = {};
        const float* target = At(*this, BarValues(k), clickID, kBarFields[k]);
        Image* bar = Required(*this, barsFiller, k, "barsFiller");
        if (target && bar) fills_[static_cast<size_t>(k)] = StartCoroutine(SetFiller(bar, *target));
    }
    // gameplayinventory silences only this sound; BtnBuy plays its own without looking at it.
    if (!gameplayinventory) PlayClick(kEntrySound);

    const bool grenades = clickID == weapons::kGrenadesId;
    // Every model is visited, not just the old and new ones, so exactly the clicked one ends up
    // active whatever the scene started with.
    for (size_t i = 0; i < weaponModels.size(); ++i)
        if (GameObject* model = Required(*this, weaponModels, static_cast<int>(i), "weaponModels"))
            model->SetActive(static_cast<int>(i) == clickID);
    // Grenades have one statistic: bar 0 keeps its state, the others go.
    for (int k = grenades ? 1 : 0; k < kBars; ++k)
        if (GameObject* holder = Required(*this, barHolder, k, "barHolder")) holder->SetActive(!grenades);
    menu::SetActive(*this, grenadeTag, grenades, "grenadeTag");

    ProfileStore& prefs = world().prefs();
    // Grenades are bought in packs and never equipped, so their buy button always shows and the
    // select button never does.
    if (grenades) {
        menu::SetActive(*this, selectBtnTM, false, "selectBtnTM");
        menu::SetText(*this, grenadeCounter, std::to_string(prefs.GetInt(keys::GrenadeCounter)),
                      "grenadeCounter");
        menu::SetActive(*this, btnBuy, true, "btnBuy");
    } else {
        SetCaption(clickID == prefs.GetInt(keys::EW) ? kEquipped : kSelect);
        // The two buttons exclude each other: an owned weapon can be selected, one not owned can
        // be bought.
        const bool owned = weapons::OwnedInArmoury(prefs, clickID);
        menu::SetActive(*this, btnBuy, !owned, "btnBuy");
        menu::SetActive(*this, selectBtnTM, owned, "selectBtnTM");
    }
    // The price is written even while the buy button is hidden, so the label is already right when
    // it appears.
    const int* price = At(*this, weaponsAmount, clickID, "weaponsAmount");
    if (GameObject* buy = btnBuy.Get(); buy && price)
        if (Text* label = menu::ChildLabel(*this, *buy, 0, "btnBuy")) label->text = std::to_string(*price);
}

void InventoryHandler::SelectEquipedWeapon() {
    if (!weapons::IsEquippableId(selectedWeaponID)) {
        log().ContentError(Where(*this), "entry " + std::to_string(selectedWeaponID) +
                                             " cannot be equipped (weapons are 0 to 7)");
        return;
    }
    // Stored before the redraw, because OnWeaponClick compares the id with this key to choose
    // between kEquipped and kSelect.
    world().prefs().SetInt(keys::EW, selectedWeaponID);
    OnWeaponClick(selectedWeaponID);
}

void InventoryHandler::BtnBuy() {
    PlayClick(kBuySound);
    ProfileStore& prefs = world().prefs();
    const int cash = prefs.GetInt(keys::currentCash);
    const int* price = At(*this, weaponsAmount, selectedWeaponID, "weaponsAmount");
    log().Info("cash " + std::to_string(cash));
    // Without a price there is no sale; a short table must not hand out a weapon for nothing.
    if (!price) return;
    log().Info("price " + std::to_string(*price));
    // Cash equal to the price is enough. When it falls short, only the dialog appears and the
    // profile is unchanged.
    if (cash < *price) {
        menu::SetActive(*this, dialog, true, "dialog");
        return;
    }
    const int id = selectedWeaponID;
    // The full price leaves the profile here, while ReductCash only lets the label catch up. With
    // 50000 in hand and a price of 20000, 30000 is stored before the label has moved.
    prefs.SetInt(keys::currentCash, cash - *price);
    StartCoroutine(ReductCash(*price, kCashStep));
    if (id == weapons::kGrenadesId) {
        // The stored count takes the whole pack at once; AddGrenade below raises the label one by
        // one.
        prefs.SetInt(keys::GrenadeCounter, prefs.GetInt(keys::GrenadeCounter) + weapons::kGrenadesPerPack);
        // From what the label shows now up to the new count.
        StartCoroutine(AddGrenade(weapons::kGrenadesPerPack, 1));
    } else {
        if (!weapons::MarkOwned(prefs, id))
            log().ContentError(Where(*this),
                               "weapon " + std::to_string(id) + " is never sold; nothing is owned");
        // Bought, not yet equipped.
        menu::SetActive(*this, btnBuy, false, "btnBuy");
        SetCaption(kSelect);
        menu::SetActive(*this, selectBtnTM, true, "selectBtnTM");
    }
    // Has to follow MarkOwned, since the icons are worked out from the ownership in the profile.
    CheckLockIcons();
}

// Goes through the sold weapons only. LockIconIndex turns a weapon id into a place in the icon
// list, which has no icons for the ids below the first sold one.
void InventoryHandler::CheckLockIcons() {
    // Icons only go; the scene starts them all shown.
    for (int id = weapons::kFirstSoldId; id < weapons::kEquippableCount; ++id)
        if (weapons::OwnedInArmoury(world().prefs(), id))
            if (GameObject* icon =
                    Required(*this, weaponsLockIcon, weapons::LockIconIndex(id), "weaponsLockIcon"))
                icon->SetActive(false);
}

// For any entry but the grenades this hides the buy button and offers kSelect without asking the
// profile who owns what, so OnEnable calls OnWeaponClick afterwards to set the buttons properly.
void InventoryHandler::CheckLockWeaponStatus() {
    CheckLockIcons();
    if (selectedWeaponID == weapons::kGrenadesId) {
        menu::SetText(*this, grenadeCounter, std::to_string(world().prefs().GetInt(keys::GrenadeCounter)),
                      "grenadeCounter");
    } else {
        menu::SetActive(*this, btnBuy, false, "btnBuy");
        SetCaption(kSelect);
        menu::SetActive(*this, selectBtnTM, true, "selectBtnTM");
    }
}

void InventoryHandler::DisableLockIcons() {
    // The seven-icon layout, which has the sniper and the grenade launcher among the weapons.
    static constexpr const char* kSevenIconKeys[] = {
        keys::isMp5, keys::isAK47,    keys::isAdShotGun,      keys::isSniper,
        keys::isHMG, keys::isGatling, keys::isGrenadeLauncher};
    // The place in the key list is used directly as the icon index, so weaponsLockIcon must follow
    // the same order, with the sniper's icon at index 3. CheckLockIcons goes by weapon id instead.
    for (int k = 0; k < static_cast<int>(std::size(kSevenIconKeys)); ++k)
        if (world().prefs().GetInt(kSevenIconKeys[k]) != 0)
            if (GameObject* icon = Required(*this, weaponsLockIcon, k, "weaponsLockIcon"))
                icon->SetActive(false);
}

// Takes a Ref and looks the image up again after each wait, since it may be destroyed while the
// routine is suspended.
Routine InventoryHandler::SetFiller(Ref<Image> img, float amount) {
    if (Image* bar = img.Get()) bar->SetFillAmount(0);
    // Counted in whole steps so the bar ends on the first multiple of 0.01 that reaches the value,
    // without the drift of adding 0.01 a hundred times; a value above 1 stops at full.
    const float target = std::min(amount, 1.0f) - 1e-5f;
    // The test uses the level reached by the previous step. For 0.5 the target is 0.49999: step 50
    // runs because 0.49 is below it and fills to 0.50, then step 51 is refused. A value of 0.505
    // ends at 0.51, and 0 never enters the loop. The small amount taken off the target keeps
    // rounding from adding one step too many.
    for (int step = 1; step <= kFillSteps && static_cast<float>(step - 1) * kFillStep < target; ++step) {
        co_await WaitForSeconds(kFillInterval);
        Image* bar = img.Get();
        if (!bar) co_return;
        bar->SetFillAmount(static_cast<float>(step) * kFillStep);
    }
}

// Moves a number on a label by `amount` in steps of `multiplier`, up or down by `sign`, waiting
// `interval` seconds before each step. `field` is held as a bare pointer across the waits, so pass
// a string literal.
Routine InventoryHandler::CountLabel(Ref<Text> label, const char* field, int amount, int multiplier, int sign,
                                     float interval) {
    // With a step of zero or less the count would never reach the amount.
    if (multiplier <= 0) co_return;
    for (int counted = 0; counted < amount; counted += multiplier) {
        co_await WaitForSeconds(interval);
        Text* text = label.Get();
        if (!text) co_return;
        // The number is read from the label on every step and not remembered, so two purchases in
        // quick succession can count down together and each takes off its own share.
        std::optional<int> shown = ParseInt(text->text);
        if (!shown) {
            log().ContentError(Where(*this),
                               std::string(field) + " shows \"" + text->text + "\", not a number");
            co_return;
        }
        // The last step is cut to what remains: 250 in steps of 100 goes 100, 100, 50.
        text->text = std::to_string(*shown + sign * std::min(multiplier, amount - counted));
    }
}

// The label should show the cash from before the purchase when this starts, as the amount is taken
// off what it reads.
Routine InventoryHandler::ReductCash(int amount, int multiplier) {
    return CountLabel(currentCash, "currentCash", amount, multiplier, -1, kCashInterval);
}

Routine InventoryHandler::AddGrenade(int amount, int multiplier) {
    return CountLabel(grenadeCounter, "grenadeCounter", amount, multiplier, +1, kGrenadeInterval);
}

}  // namespace ss
