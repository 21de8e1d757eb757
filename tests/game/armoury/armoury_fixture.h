/*
 * Builds the scene text for a menu with a weapon shop and a loadout screen, and gives tests short
 * ways to read what they show. ArmouryContent puts the JSON together from generated lists. Its
 * components refer by path to child objects made in the same text, so names and counts must agree
 * in both places. ArmouryFixture builds the game from that text when constructed. A test then
 * opens the armoury, which shows the screen and runs a frame, before it reads labels, bars, locks
 * or models.
 */
#pragma once
// The menu with its armoury screen filled in: the shop (nine entries, seven lock icons for the
// seven-icon layout too, six bars) and the loadout screen with a button per weapon id.
#include <string>
#include <vector>

#include "game/armoury/inventory_handler.h"
#include "game/armoury/inventory_manager.h"
#include "game/frontend/menu_fixture.h"

namespace ss::test {

inline constexpr const char* kShop = "/Canvas/InventoryScreen/Armoury/Panel";
inline constexpr const char* kLoadout = "/Canvas/InventoryScreen/Armoury/Panel/Loadout";
// In-level names of ids 0 to 7 on the loadout's weapon buttons.
inline const std::vector<std::string> kWeaponNames = {
    "1Knife",        "2Pistol",    "3Shotgun",         "4Mp5",
    "4AssaultRifle", "6AdShotgun", "9HeavyMachineGun", "7GatlingGun"};
// Fill fraction of bar k for weapon id i.
inline float BarValue(int id, int bar) {
    // Each pair of id and bar gets its own value, so a mixed-up index shows. Id 3 with bar 2 gives
    // 37 / 100 = 0.37, and the largest, id 8 with bar 5, gives 0.90, still below a full bar. This
    // holds while there are fewer than ten bars.
    return static_cast<float>(5 + 10 * id + bar) / 100.0f;
}

inline std::string ArmouryContent() {
    // Makes quoted, comma-separated strings without the brackets, which the caller adds. A prefix
    // of "./Bars/B", a count of 2 and the suffix "/Fill#Image" give "./Bars/B0/Fill#Image",
    // "./Bars/B1/Fill#Image".
    auto list = [](const std::string& prefix, int n, const std::string& suffix = "") {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? ", \"" : "\"") + prefix + std::to_string(i) + suffix + "\"";
        return s;
    };
    // The body goes straight after the name, so it must be empty or begin with a comma. Prefix L
    // with a count of 2 and an empty body gives {"name": "L0"}, {"name": "L1"}.
    auto objects = [](const std::string& prefix, int n, const std::string& body) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? ", " : "") + std::string(R"({"name": ")") + prefix + std::to_string(i) + "\"" + body +
                 "}";
        return s;
    };
    std::string bars;
    // These become JSON keys as they stand, so their spelling has to match the component's fields.
    // Their order is the bar index used by BarValue and Bar.
    const char* names[] = {"damage_", "accuracy_", "range_", "rateOfFire_", "magzineSize_", "handling_"};
    for (int k = 0; k < 6; ++k) {
        // The text starts with a comma because it is appended after the barHolder list. Each key
        // gets nine values, one per weapon id.
        bars += std::string(", \"") + names[k] + "\": [";
        for (int i = 0; i < 9; ++i) bars += (i ? ", " : "") + std::to_string(BarValue(i, k));
        bars += "]";
    }
    // Each button holds its weapon's name as a Text child and a Lock child, which the lockIcons
    // paths below point to.
    std::string weaponButtons;
    for (size_t i = 0; i < kWeaponNames.size(); ++i)
        weaponButtons +=
            (i ? ", " : "") + std::string(R"({"name": "W)") + std::to_string(i) +
            R"(", "components": [{"type": "Image"}, {"type": "Button"}], "children": [{"name": "Name", "components": [{"type": "Text", "text": ")" +
            kWeaponNames[i] + R"("}]}, {"name": "Lock"}]})";
    // This is the inside of an object, without outer braces, to be placed in the panel. Paths
    // beginning with "./" start at the object that holds the component, and "#" picks a component
    // on the target. The models start inactive, so one that is shown has been switched on by the
    // game.
    return R"("components": [{"type": "InventoryHandler",
        "weaponModels": [)" +
           list("./Models/W", 9) + R"(],
        "weaponsAmount": [0, 0, 0, 20000, 45250, 55000, 100000, 150000, 1200],
        "selectBtnTM": "./Select", "btnBuy": "./Buy",
        "weaponsLockIcon": [)" +
           list("./Locks/L", 7) + R"(],
        "grenadeTag": "./GrenadeTag", "dialog": "./Dialog",
        "currentCash": "./Cash#Text", "grenadeCounter": "./Grenades#Text",
        "barsFiller": [)" +
           list("./Bars/B", 6, "/Fill#Image") + R"(], "barHolder": [)" + list("./Bars/B", 6) + "]" + bars +
           R"(}],
    "children": [
        {"name": "Models", "children": [)" +
           objects("W", 9, R"(, "active": false)") + R"(]},
        {"name": "Select", "children": [{"name": "Caption", "components": [{"type": "Text"}]}]},
        {"name": "Buy", "children": [{"name": "Price", "components": [{"type": "Text"}]}]},
        {"name": "Locks", "children": [)" +
           objects("L", 7, "") + R"(]},
        {"name": "GrenadeTag", "active": false},
        {"name": "Dialog", "active": false},
        {"name": "Cash", "components": [{"type": "Text"}, {"type": "UpdateMyCoins"}]},
        {"name": "Grenades", "components": [{"type": "Text"}]},
        {"name": "Bars", "children": [)" +
           objects("B", 6, R"(, "children": [{"name": "Fill", "components": [{"type": "Image"}]}])") + R"(]},
        {"name": "Loadout", "components": [{"type": "InventoryManager",
            "eqiupWeaponOneText": "./One#Text", "eqiupWeaponTwoText": "./Two#Text",
            "weapon1Slot": "./Slot1#Button", "weapon2Slot": "./Slot2#Button",
            "weaponButtons": [)" +
           list("./Weapons/W", 8) + R"(], "lockIcons": [)" + list("./Weapons/W", 8, "/Lock") + R"(]}],
         "children": [
            {"name": "One", "components": [{"type": "Text"}]}, {"name": "Two", "components": [{"type": "Text"}]},
            {"name": "Slot1", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Slot2", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Weapons", "children": [)" +
           weaponButtons + R"(]}]}])";
}

class ArmouryFixture : public MenuFixture {
protected:
    ArmouryFixture() { BuildGame(MenuScene(ArmouryContent())); }

    // The menu, then the armoury screen shown (as its button does).
    void OpenArmoury() { OpenArmouryWith(-1); }
    // The same with a cash balance stored after the first-run defaults (negative: leave it).
    void OpenArmouryWith(int cash) {
        OpenMenu();
        // Has to come after OpenMenu, which stores the defaults, and before the screen is shown
        // with its balance. Zero is a real balance, which is why only a negative value means leave
        // it.
        if (cash >= 0) prefs().SetInt(keys::currentCash, cash);
        Obj("/Canvas/InventoryScreen").SetActive(true);
        Frames(1);
    }
    // Dereferences the shared instance without a check, so open the armoury before calling this.
    InventoryHandler& Shop() { return *InventoryHandler::Instance.Get(); }
    InventoryManager& Loadout() { return Comp<InventoryManager>(kLoadout); }
    std::string At(const char* child) { return std::string(kShop) + "/" + child; }
    std::string Caption() { return Label(At("Select/Caption")); }
    std::string Price() { return Label(At("Buy/Price")); }
    bool SelectShown() { return Shown(At("Select")); }
    bool BuyShown() { return Shown(At("Buy")); }
    bool LockShown(int index) { return Shown(At("Locks/L") + std::to_string(index)); }
    float Bar(int k) { return Comp<Image>(At("Bars/B") + std::to_string(k) + "/Fill").fillAmount(); }
    // Returns all visible ids instead of the first, so a test notices two models shown at once as
    // well as none.
    std::vector<int> ModelsShown() {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (Shown(At("Models/W") + std::to_string(i))) out.push_back(i);
        return out;
    }
};

}  // namespace ss::test
