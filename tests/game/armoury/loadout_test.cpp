/*
 * Checks the two-slot loadout, the weapon offers on the mission-complete screen and the weapons
 * handed to the player at level start. In the loadout a slot is chosen first and a weapon button
 * clicked second; the outcome goes to the slot's label, the prefs and the record, which have to
 * agree. An offer takes its price off the stored cash, marks the weapon as owned and equips it
 * through the EW key, leaving the slot keys alone. The level-start grant adds items to the
 * Inventory component as far as its capacity list allows.
 */
#include <gtest/gtest.h>

#include "framework/fps/inventory.h"
#include "game/armoury/armoury_fixture.h"
#include "game/armoury/assign_weapon_handler_script.h"
#include "game/armoury/gunpannelhandler.h"
#include "game/armoury/inventory_manager.h"
#include "game/level/mission_complete_handler.h"

namespace ss {
namespace {

using test::kLoadout;

class LoadoutTest : public test::ArmouryFixture {
protected:
    std::string One() { return Label(std::string(kLoadout) + "/One"); }
    std::string Two() { return Label(std::string(kLoadout) + "/Two"); }
    // Points at the button object itself, since BtnEquipWeapon takes the clicked button and finds
    // the weapon from it.
    GameObject* Weapon(int id) { return &Obj(std::string(kLoadout) + "/Weapons/W" + std::to_string(id)); }
    Color SlotColor(int slot) {
        return Comp<Image>(std::string(kLoadout) + "/Slot" + std::to_string(slot)).color;
    }
    // Writes something else under both keys, so a test sees whether a click wrote them.
    void ScribbleKeys() {
        prefs().SetString(keys::weaponOne, "x");
        prefs().SetString(keys::weaponTwo, "y");
    }
    // The choice is kept in two places, the prefs and the record, and a click has to leave the
    // same names in both.
    void ExpectStored(const std::string& one, const std::string& two) {
        EXPECT_EQ(prefs().GetString(keys::weaponOne), one);
        EXPECT_EQ(prefs().GetString(keys::weaponTwo), two);
        EXPECT_EQ(Record().selectedWeaponOneName, one);
        EXPECT_EQ(Record().selectedWeaponTwoName, two);
    }
};

TEST_F(LoadoutTest, AFreshProfileShowsThePistolAndTheShotgun) {
    OpenArmoury();
    EXPECT_EQ(One(), "2Pistol");
    EXPECT_EQ(Two(), "3Shotgun");
    EXPECT_EQ(Record().selectedWeaponOneName, "2Pistol");
    EXPECT_EQ(Record().selectedWeaponTwoName, "3Shotgun");
}

TEST_F(LoadoutTest, TheChosenSlotTakesTheClickedWeaponAndBothSlotsAreStored) {
    OpenArmoury();
    Loadout().SelectedWeaponSlot(1);
    EXPECT_EQ(SlotColor(1), Color::red());
    // The slot that is not chosen shows green; choosing the other one swaps the two colours.
    EXPECT_EQ(SlotColor(2), (Color{0, 1, 0, 1}));
    Loadout().BtnEquipWeapon(Weapon(0));
    EXPECT_EQ(One(), "1Knife");
    // Both keys are written although one slot changed, so the untouched shotgun is stored as well.
    ExpectStored("1Knife", "3Shotgun");

    Loadout().SelectedWeaponSlot(2);
    EXPECT_EQ(SlotColor(2), Color::red());
    EXPECT_EQ(SlotColor(1), (Color{0, 1, 0, 1}));
    // Slot 1 gave up the pistol above, so slot 2 may take it now; a weapon held by the other slot
    // would be refused.
    Loadout().BtnEquipWeapon(Weapon(1));
    ExpectStored("1Knife", "2Pistol");

    Loadout().SelectedWeaponSlot(7);  // no such slot: the colours stay
    EXPECT_EQ(SlotColor(2), Color::red());
}

TEST_F(LoadoutTest, TheWeaponOfTheOtherSlotOrAClickWithoutASlotChangesNothingButStillStores) {
    OpenArmoury();
    ScribbleKeys();
    Loadout().BtnEquipWeapon(Weapon(0));  // no slot chosen yet
    EXPECT_EQ(One(), "2Pistol");
    EXPECT_EQ(Two(), "3Shotgun");
    // The scribbled x and y are gone: the click wrote both names again from the slots, even though
    // it changed neither.
    ExpectStored("2Pistol", "3Shotgun");

    Loadout().SelectedWeaponSlot(1);
    // Scribbled again, because the click above has already restored the keys and a missing write
    // would go unseen.
    ScribbleKeys();
    Loadout().BtnEquipWeapon(Weapon(2));  // already in slot 2
    EXPECT_EQ(One(), "2Pistol");
    EXPECT_EQ(Two(), "3Shotgun");
    ExpectStored("2Pistol", "3Shotgun");

    // The rule holds in both directions, so one weapon can't fill both slots.
    Loadout().SelectedWeaponSlot(2);
    Loadout().BtnEquipWeapon(Weapon(1));  // already in slot 1
    ExpectStored("2Pistol", "3Shotgun");
}

TEST_F(LoadoutTest, OnlyOwnedWeaponsGoIntoASlotAndTheOthersAreLocked) {
    prefs().SetInt(keys::v1_0, 1);
    prefs().SetString(keys::weaponOne, "2Pistol");
    prefs().SetString(keys::weaponTwo, "3Shotgun");
    prefs().SetInt(keys::isHMG, 1);
    OpenArmoury();
    for (int id = 0; id < 8; ++id) {
        const std::string button = std::string(kLoadout) + "/Weapons/W" + std::to_string(id);
        // Ids 0 to 2 are open without any ownership key being set here, and id 6 is open through
        // isHMG.
        const bool owned = id <= 2 || id == 6;
        EXPECT_EQ(Interactable(button), owned) << id;
        EXPECT_EQ(Shown(button + "/Lock"), !owned) << id << ": a locked weapon shows its lock";
    }

    Loadout().SelectedWeaponSlot(1);
    // Calling the handler directly bypasses the disabled button, so this shows that the handler
    // checks ownership itself.
    Loadout().BtnEquipWeapon(Weapon(3));  // the MP5, not bought
    EXPECT_EQ(One(), "2Pistol");
    Loadout().BtnEquipWeapon(Weapon(6));
    // The number is part of the stored name and does not follow the button id: W6 carries a 9.
    EXPECT_EQ(One(), "9HeavyMachineGun");

    // Bought in the shop, then the loadout shown again: open for the slots.
    prefs().SetInt(keys::isMp5, 1);
    // Ownership is read again when the loadout is switched on, so the new key takes effect after
    // hiding and showing it.
    Obj(kLoadout).SetActive(false);
    Obj(kLoadout).SetActive(true);
    EXPECT_TRUE(Interactable(std::string(kLoadout) + "/Weapons/W3"));
    EXPECT_FALSE(Shown(std::string(kLoadout) + "/Weapons/W3/Lock"));
    // Slot 1 is still the chosen one after the reopening, as no new slot choice is made here.
    Loadout().BtnEquipWeapon(Weapon(3));
    EXPECT_EQ(One(), "4Mp5");
    ExpectStored("4Mp5", "3Shotgun");
}

TEST_F(LoadoutTest, AWeaponButtonOutsideTheListIsReportedAndNotEquipped) {
    OpenArmoury();
    GameObject* stray = world().CreateGameObject("Stray");
    GameObject* label = world().CreateGameObject("Name", stray);
    // The label looks like a weapon name, so the text alone must not be enough to equip.
    world().AddComponent<Text>(*label)->text = "7GatlingGun";
    Loadout().SelectedWeaponSlot(1);
    Loadout().BtnEquipWeapon(stray);
    EXPECT_EQ(One(), "2Pistol");
    EXPECT_TRUE(logs().Contains("/Stray is not among weaponButtons"));
}

// The mission-complete screen of a level with its MP5 offer panel, as the level scene holds them.
constexpr const char* kCompletedLevel4 = R"({"objects": [
    {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "GameplayStatistic"},
        {"type": "UserStatsHolder", "selectedEnvID": 1, "selectedLevelID": 4}]},
    {"name": "MissionComplete", "active": false, "components": [{"type": "MissionCompleteHandler",
        "RewardedAmount": [100, 200, 300, 5000], "cashTM": "./Reward#Text", "TotalCoins": "./Total#Text",
        "buyWeaponScreen": "./Mp5Offer", "buyWeaponScreenAK47": "./Ak47Offer", "btnNext": "./Next",
        "crossHair": "/Crosshair", "unlockedmodemessage": "./Unlocked", "rewardedPanel": "./Reward"}],
     "children": [
        {"name": "Reward", "components": [{"type": "Text", "text": "0"}]},
        {"name": "Total", "components": [{"type": "Text"}]},
        {"name": "Next"}, {"name": "Unlocked", "active": false},
        {"name": "Mp5Offer", "active": false, "components": [{"type": "Gunpannelhandler"}]},
        {"name": "Ak47Offer", "active": false, "components": [{"type": "Gunpannelhandler"}]}]},
    {"name": "Crosshair"}
]})";

class WeaponOfferTest : public test::MenuFixture {};

TEST_F(WeaponOfferTest, TheMp5OfferPaysOnceAndEquipsTheMp5) {
    prefs().SetInt(keys::v1_0, 1);
    // 16000 does not cover the price of 20000. The reward of 5000 for level 4, the fourth entry of
    // RewardedAmount, lifts it to 21000.
    prefs().SetInt(keys::currentCash, 16000);
    prefs().SetInt(keys::EW, 2);
    prefs().SetString(keys::weaponOne, "2Pistol");
    LoadScene(kCompletedLevel4);
    Frames(1);
    // Activating the screen pays the reward and opens the offer, so both can be checked without a
    // further frame.
    Obj("/MissionComplete").SetActive(true);  // the mission is won
    ASSERT_TRUE(Shown("/MissionComplete/Mp5Offer"));
    EXPECT_EQ(prefs().GetInt(keys::currentCash), 21000);

    Gunpannelhandler& offer = Comp<Gunpannelhandler>("/MissionComplete/Mp5Offer");
    offer.BuyButton();
    // The second press must do nothing: 21000 - 20000 = 1000 is left, and trigger stays at 1.
    offer.BuyButton();
    EXPECT_EQ(prefs().GetInt(keys::currentCash), 1000);
    EXPECT_EQ(Label("/MissionComplete/Total"), "1000");
    EXPECT_EQ(prefs().GetInt(keys::isMp5), 1);
    // Unlike a purchase in the shop, accepting an offer equips the weapon as well.
    EXPECT_EQ(prefs().GetInt(keys::EW), 3);
    EXPECT_EQ(offer.trigger, 1);
    EXPECT_EQ(prefs().GetString(keys::weaponOne), "2Pistol");  // the slots are the loadout's business
}

TEST_F(WeaponOfferTest, EachOfferPaysItsPriceOnceAndEquipsItsWeapon) {
    struct Case {
        // A pointer to a member function lets one loop press four different buttons of the same
        // component.
        void (Gunpannelhandler::*accept)();
        int id, price;
        const char* key;
    };
    // An offer's price can differ from the shop's: id 4 costs 45000 here and 45250 on the shop
    // screen.
    const Case cases[] = {{&Gunpannelhandler::BuyButton, 3, 20000, keys::isMp5},
                          {&Gunpannelhandler::BuyButtonAK47, 4, 45000, keys::isAK47},
                          {&Gunpannelhandler::BuyButtonShotgun, 5, 55000, keys::isAdShotGun},
                          {&Gunpannelhandler::BuyButtonheavy, 6, 100000, keys::isHMG}};
    prefs().SetInt(keys::v1_0, 1);
    LoadScene(kCompletedLevel4);
    Obj("/MissionComplete").SetActive(true);
    // One component serves all four rows, so the offers need separate paid marks; a shared one
    // would block the rows after the first.
    Gunpannelhandler& offers = Comp<Gunpannelhandler>("/MissionComplete/Ak47Offer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The balance is refilled per row so that it would cover a second payment too: the MP5
        // leaves 280000, and paying twice would leave 260000. Lack of cash is therefore not what
        // stops the second press.
        prefs().SetInt(keys::currentCash, 300000);
        (offers.*c.accept)();
        (offers.*c.accept)();
        EXPECT_EQ(prefs().GetInt(keys::currentCash), 300000 - c.price);
        EXPECT_EQ(Label("/MissionComplete/Total"), std::to_string(300000 - c.price));
        EXPECT_EQ(prefs().GetInt(c.key), 1);
        EXPECT_EQ(prefs().GetInt(keys::EW), c.id);
    }
    EXPECT_EQ(offers.trigger + offers.trigger2 + offers.trigger3 + offers.trigger4, 4);
}

TEST_F(WeaponOfferTest, TheStartOfLevelGrantGivesTheRifleAndThePistolForEveryMatchingEntry) {
    LoadScene(R"({"objects": [{"name": "Player", "components": [
        {"type": "Inventory", "capacities": [{"itemType": "Pistol01", "capacity": 1}, {"itemType": "AssaultRifle01", "capacity": 1},
                                             {"itemType": "Knife01", "capacity": 1}, {"itemType": "AssaultRifle01", "capacity": 1}]},
        {"type": "AssignWeaponHandlerScript", "weaponOne": "knife", "weaponTwo": "gatlingGun"}]}]})");
    Frames(1);
    auto& grant = Comp<AssignWeaponHandlerScript>("/Player");
    // The scene's knife and gatlingGun have been overwritten, so the names set there don't decide
    // what is given.
    EXPECT_EQ(grant.weaponOne, "assaultrifle");
    EXPECT_EQ(grant.weaponTwo, "pistol");
    std::vector<std::string> given;
    for (const InventoryItem& item : Comp<Inventory>("/Player").items()) {
        given.push_back(item.type);
        EXPECT_EQ(item.id, 0);
    }
    // Rifles come first, one for each of the two AssaultRifle01 entries, then the pistol, although
    // Pistol01 leads the capacity list. Knife01 has room but is not part of the grant.
    EXPECT_EQ(given, (std::vector<std::string>{"AssaultRifle01", "AssaultRifle01", "Pistol01"}));
    grant.AddWeapon("Shotgun01");  // not in the capacity list: nothing
    grant.AddWeapon("");
    EXPECT_EQ(Comp<Inventory>("/Player").items().size(), 3u);
}

}  // namespace
}  // namespace ss
