/*
 * Checks weapon switching, the scroller that steps through weapons, and the inventory that counts
 * items. The tests load a JSON scene, act on its components, let simulated time pass where needed
 * and read the state back. The switching tests share one player with four weapons. A switch is
 * only requested by the call and completes in a later frame, so time must be stepped before the
 * new weapon can be expected in hand.
 */
#include "framework/fps/weapon.h"

#include <gtest/gtest.h>

#include "fps_fixture.h"
#include "framework/fps/inventory.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/weapon_handler.h"
#include "framework/fps/weapon_scroller.h"

namespace ss::test::fps {
namespace {

class FpsWeaponTest : public FpsTest {
protected:
    // Only 2Pistol is active in the scene, and the tests rely on it being in hand after the one
    // frame run here. The default scroller lists three of the four weapons; 3Shotgun is left out
    // so that a test can tell listed weapons from unlisted ones.
    void Load(const std::string& scroller = R"({"name": "Scroller", "components": [{"type": "WeaponScroller",
                                                  "weapons": ["1Knife", "2Pistol", "5GrenadeThrow"]}]})") {
        auto weapon = [](const char* name, bool active) {
            return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
                   R"(, "components": [{"type": "Weapon"}]})";
        };
        LoadScene(PlayerScene(weapon("2Pistol", true) + "," + weapon("1Knife", false) + "," +
                                  weapon("5GrenadeThrow", false) + "," + weapon("3Shotgun", false),
                              scroller));
        Frames(1);
    }
    WeaponHandler& handler() { return Comp<WeaponHandler>("/Player"); }
};

TEST_F(FpsWeaponTest, ASwitchHolstersAtOnceAndDrawsTheNewWeaponAfterTheSwitchTime) {
    Load();
    EXPECT_EQ(handler().currentWeaponName(), "2Pistol");
    EXPECT_EQ(handler().weapons().size(), 4u);
    const double start = world().time().time;
    handler().SelectWeapon("1Knife");
    EXPECT_FALSE(Obj("/Player/Camera/2Pistol").activeSelf());
    EXPECT_EQ(handler().currentWeapon(), nullptr);
    EXPECT_EQ(handler().currentWeaponName(), "2Pistol");  // until the knife is in hand
    double drawnAt = -1;
    // The one-second bound ends the loop if the switch never completes. drawnAt then stays at -1
    // and fails the first check below.
    while (drawnAt < 0 && world().time().time - start < 1) {
        Frames(1);
        if (handler().currentWeaponName() == "1Knife") drawnAt = world().time().time - start;
    }
    // The draw is only noticed at the end of a frame, so it may be seen up to one dt after
    // switchTime. The tiny margins absorb rounding in the summed times.
    EXPECT_GE(drawnAt, handler().switchTime - 1e-6);
    EXPECT_LT(drawnAt, handler().switchTime + dt + 1e-9);
    EXPECT_TRUE(Obj("/Player/Camera/1Knife").activeSelf());
    EXPECT_EQ(Comp<PlayerEventHandler>("/Player").currentWeaponName, "1Knife");

    // Names must match exactly: "1knife" differs from a real weapon only in case. A refused name
    // starts no switch and leaves the knife in hand.
    for (const char* unknown : {"", "9Bazooka", "1knife"}) {
        handler().SelectWeapon(unknown);
        EXPECT_FALSE(handler().switching()) << unknown;
    }
    EXPECT_EQ(handler().currentWeapon(), &Comp<Weapon>("/Player/Camera/1Knife"));
}

TEST_F(FpsWeaponTest, TheScrollerHookRunsOnCompletedSwitchesToListedWeaponsButTheGrenade) {
    Load();
    std::vector<std::string> switched;
    hooks().weaponSwitched = [&](WeaponScroller&, const std::string& name) { switched.push_back(name); };
    for (const char* name : {"1Knife", "5GrenadeThrow", "3Shotgun", "2Pistol"}) {
        handler().SelectWeapon(name);
        EXPECT_TRUE(switched.empty() || switched.back() != name);  // not before the switch completes
        Seconds(0.5);
    }
    EXPECT_EQ(switched, (std::vector<std::string>{"1Knife", "2Pistol"}));  // 3Shotgun is not listed
    // Index 1 is 2Pistol in the scroller's own list, not in the player's order of weapons, where
    // it comes first.
    EXPECT_EQ(Comp<WeaponScroller>("/Scroller").selectedIndex(), 1);
}

TEST_F(FpsWeaponTest, AnEmptyScrollerListsEveryWeaponAndScrollsPastTheGrenade) {
    Load(R"({"name": "Scroller", "components": [{"type": "WeaponScroller"}]})");
    auto& scroller = Comp<WeaponScroller>("/Scroller");
    // The list is filled in scene order, not sorted by name.
    EXPECT_EQ(scroller.weapons, (std::vector<std::string>{"2Pistol", "1Knife", "5GrenadeThrow", "3Shotgun"}));
    std::vector<std::string> held;
    for (int i = 0; i < 4; ++i) {
        scroller.ScrollNext();
        Seconds(0.5);
        held.push_back(handler().currentWeaponName());
    }
    scroller.ScrollPrevious();
    Seconds(0.5);
    held.push_back(handler().currentWeaponName());
    // From 2Pistol at index 0, the steps forward go to 1Knife, over the grenade to 3Shotgun, round
    // the end to 2Pistol and on to 1Knife. The step back returns to 2Pistol.
    EXPECT_EQ(held, (std::vector<std::string>{"1Knife", "3Shotgun", "2Pistol", "1Knife", "2Pistol"}));
}

TEST_F(FpsWeaponTest, TheInventoryGivesItemsWithinItsCapacityList) {
    LoadScene(R"({"objects": [{"name": "Player", "components": [{"type": "Inventory", "capacities": [
        {"itemType": "Pistol01", "capacity": 1}, {"itemType": "AssaultRifle01", "capacity": 1},
        {"itemType": "AssaultRifle01", "capacity": 1}]}]}]})");
    auto& inv = Comp<Inventory>("/Player");
    EXPECT_TRUE(inv.GiveItem("AssaultRifle01"));
    EXPECT_TRUE(inv.GiveItem("AssaultRifle01"));  // two entries, room for two
    EXPECT_FALSE(inv.GiveItem("AssaultRifle01"));
    EXPECT_TRUE(inv.GiveItem("Pistol01"));
    EXPECT_FALSE(inv.GiveItem("Knife01"));  // known, but not in this list
    // The refused third rifle must not have changed the count.
    EXPECT_EQ(inv.CountOf("AssaultRifle01"), 2);
    EXPECT_FALSE(inv.GiveItem("Bazooka01"));
    EXPECT_TRUE(logs().Contains("no item type named \"Bazooka01\""));

    for (const char* name :
         {"Knife01", "Pistol01", "Shotgun01", "AssaultRifle01", "HeavyMachineGun01", "GatlingGun01"})
        EXPECT_NE(FindItemType(name), nullptr) << name;
}

TEST_F(FpsWeaponTest, ContentNamingAnUnknownItemTypeFailsToLoad) {
    Json doc = AssetDatabase::ParseJson(R"({"objects": [{"name": "Player", "components": [
        {"type": "Inventory", "capacities": [{"itemType": "Pistol02"}]}]}]})",
                                        "Bad");
    // A bad entry rejects the whole scene, and the message gives the object's path, the field and
    // the index of the entry.
    EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", doc));
    EXPECT_TRUE(logs().Contains("/Player: Inventory.capacities: [0]: unknown item type \"Pistol02\""));
}

}  // namespace
}  // namespace ss::test::fps
