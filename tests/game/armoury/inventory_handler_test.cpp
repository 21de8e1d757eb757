/*
 * Drives the shop screen through its click, buy and select handlers, then reads back what it draws
 * and what it stores. Saved values a test depends on are written before the screen opens, because
 * opening is what picks them up. Purchases and selections reach the prefs at once, while the bars
 * and the cash and grenade labels move over later frames, so their end values are checked after
 * some time has run.
 */
#include "game/armoury/inventory_handler.h"

#include <gtest/gtest.h>

#include "game/armoury/armoury_fixture.h"

namespace ss {
namespace {

using test::BarValue;

class WeaponShopTest : public test::ArmouryFixture {};

TEST_F(WeaponShopTest, TheScreenOpensOnTheEquippedWeapon) {
    OpenArmoury();
    EXPECT_EQ(Shop().selectedWeaponID, 2);
    EXPECT_EQ(Caption(), "EQUIPPED");
    EXPECT_TRUE(SelectShown());
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(ModelsShown(), std::vector<int>{2});
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(LockShown(i)) << i;
    EXPECT_FALSE(Shown(test::kShop + std::string("/GrenadeTag")));
    EXPECT_EQ(Label(At("Cash")), "0");
    EXPECT_TRUE(Comp<AudioSource>("/Audio").isPlaying());  // the entry click sound
    // The bars are animated, so their end values are read once a second has passed.
    Seconds(1);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(Bar(k), BarValue(2, k), 1e-6f) << k;
}

TEST_F(WeaponShopTest, AnEntryShowsWhatThePlayerCanDoWithIt) {
    prefs().SetInt(keys::v1_0, 1);
    prefs().SetInt(keys::EW, 2);
    prefs().SetInt(keys::GrenadeCounter, 3);
    prefs().SetInt(keys::isAK47, 2);  // any value but 0 is owned here
    OpenArmoury();
    struct Case {
        int id;
        const char* caption;  // "" when the select button is hidden
        bool buy;
        // The price stays on show for an owned weapon too: id 4 has no buy button but still reads
        // 45250.
        const char* price;
    };
    const Case cases[] = {
        {2, "EQUIPPED", false, "0"}, {0, "SELECT", false, "0"},     {1, "SELECT", false, "0"},
        {3, "", true, "20000"},      {4, "SELECT", false, "45250"}, {7, "", true, "150000"},
        {8, "", true, "1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Shop().OnWeaponClick(c.id);
        EXPECT_EQ(SelectShown(), *c.caption != '\0');
        // An empty caption stands for a hidden button, so the text is compared just for the rows
        // that expect one.
        if (*c.caption) {
            EXPECT_EQ(Caption(), c.caption);
        }
        EXPECT_EQ(BuyShown(), c.buy);
        EXPECT_EQ(Price(), c.price);
        // A single id in the list also proves that the model of the previous row was put away.
        EXPECT_EQ(ModelsShown(), std::vector<int>{c.id});
    }
}

TEST_F(WeaponShopTest, TheGrenadeEntryShowsOneBarItsMarkerAndTheStock) {
    OpenArmoury();
    Shop().OnWeaponClick(8);
    EXPECT_TRUE(Shown(At("Bars/B0")));
    for (int k = 1; k < 6; ++k) EXPECT_FALSE(Shown(At("Bars/B") + std::to_string(k))) << k;
    EXPECT_TRUE(Shown(At("GrenadeTag")));
    EXPECT_EQ(Label(At("Grenades")), "3");
    // Going back to an ordinary weapon has to bring back the five bars that the grenade entry hid.
    Shop().OnWeaponClick(0);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(Shown(At("Bars/B") + std::to_string(k))) << k;
    EXPECT_FALSE(Shown(At("GrenadeTag")));
}

TEST_F(WeaponShopTest, ExactCashBuysTheWeaponWhichIsOwnedButNotEquippedUntilSelected) {
    OpenArmouryWith(20000);
    Shop().OnWeaponClick(3);
    Shop().BtnBuy();
    EXPECT_EQ(prefs().GetInt(keys::currentCash), 0);
    EXPECT_EQ(prefs().GetInt(keys::isMp5), 1);
    EXPECT_FALSE(LockShown(0));  // at once
    // Icon 0 belongs to the MP5; the next icon must keep its lock, as the purchase concerns one
    // weapon.
    EXPECT_TRUE(LockShown(1));
    EXPECT_FALSE(BuyShown());
    EXPECT_TRUE(SelectShown());
    EXPECT_EQ(Caption(), "SELECT");
    // Buying leaves the equipped id at 2; it becomes 3 when SelectEquipedWeapon runs below.
    EXPECT_EQ(prefs().GetInt(keys::EW), 2);
    EXPECT_FALSE(Shown(At("Dialog")));

    // Down from what the label showed, 500 a step.
    int last = 20000;
    // From 20000 at 500 a step the label needs 40 steps. The cap of 200 frames turns a stuck label
    // into a failed check below instead of an endless loop.
    for (int i = 0; i < 200 && last > 0; ++i) {
        Frames(1);
        int shown = std::stoi(Label(At("Cash")));
        // Equality is accepted, so a frame without a step passes.
        EXPECT_LE(shown, last);
        EXPECT_EQ(shown % 500, 0);
        last = shown;
    }
    EXPECT_EQ(Label(At("Cash")), "0");
    Seconds(1);
    EXPECT_EQ(Label(At("Cash")), "0");

    Shop().SelectEquipedWeapon();
    EXPECT_EQ(prefs().GetInt(keys::EW), 3);
    EXPECT_EQ(Caption(), "EQUIPPED");
}

TEST_F(WeaponShopTest, TooLittleCashOpensTheDialogAndChangesNothing) {
    // One short of the price of 20000, the tightest case that has to be refused.
    OpenArmouryWith(19999);
    Shop().OnWeaponClick(3);
    Shop().BtnBuy();
    EXPECT_TRUE(Shown(At("Dialog")));
    EXPECT_EQ(prefs().GetInt(keys::currentCash), 19999);
    EXPECT_EQ(prefs().GetInt(keys::isMp5), 0);
    EXPECT_TRUE(LockShown(0));
    EXPECT_TRUE(BuyShown());
    Shop().OnWeaponClick(2);
    EXPECT_FALSE(Shown(At("Dialog")));
}

TEST_F(WeaponShopTest, TwoGrenadePacksAddTwelveAndBothLabelsEndOnTheStoredValues) {
    // 1200 is not a multiple of the 500 step: the count-down's last step is what is left.
    OpenArmouryWith(10000);
    Shop().OnWeaponClick(8);
    Shop().BtnBuy();
    // No frame runs between the two purchases, so the second lands before the labels have moved.
    // Cash goes 10000 - 2 * 1200 = 7600 and grenades 3 + 2 * 6 = 15.
    Shop().BtnBuy();
    EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), 15);
    EXPECT_EQ(prefs().GetInt(keys::currentCash), 7600);
    EXPECT_EQ(prefs().GetInt(keys::EW), 2);
    EXPECT_EQ(Label(At("Grenades")), "3");  // counts up from what it showed
    Seconds(1);
    EXPECT_EQ(Label(At("Grenades")), "15");
    EXPECT_EQ(Label(At("Cash")), "7600");
    Shop().SelectEquipedWeapon();  // the grenade stock can't be equipped
    EXPECT_EQ(prefs().GetInt(keys::EW), 2);
}

TEST_F(WeaponShopTest, ClosingTheScreenEndsTheCountDownAndShowsTheBalance) {
    OpenArmouryWith(50000);
    Shop().OnWeaponClick(4);
    Shop().BtnBuy();
    Seconds(0.5);
    Obj("/Canvas/InventoryScreen").SetActive(false);
    // No frame has run since the screen went off, so the label must jump to 50000 - 45250 = 4750
    // as part of being disabled.
    EXPECT_EQ(Label(At("Cash")), "4750");
    Seconds(3);
    EXPECT_EQ(Label(At("Cash")), "4750");
    Obj("/Canvas/InventoryScreen").SetActive(true);
    Seconds(3);
    EXPECT_EQ(Label(At("Cash")), "4750");
}

TEST_F(WeaponShopTest, ANewClickTakesTheBarsOverFromTheLastOne) {
    OpenArmoury();
    Shop().OnWeaponClick(7);
    Frames(10);  // bars on their way to id 7's values
    // The second click comes while the first animation is under way. Were that one to keep
    // running, it would pull the bars back toward id 7's values.
    Shop().OnWeaponClick(0);
    Seconds(2);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(Bar(k), BarValue(0, k), 1e-6f) << k;
}

TEST_F(WeaponShopTest, TheSevenIconLayoutHasTheSniperAndTheLauncherInIt) {
    prefs().SetInt(keys::v1_0, 1);
    prefs().SetInt(keys::isSniper, 1);
    prefs().SetInt(keys::isGrenadeLauncher, 1);
    OpenArmoury();
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(LockShown(i)) << i;  // the five-icon refresh ignores both
    // This refresh covers all seven icons and takes the locks off 3 and 6, the two weapons marked
    // as owned above.
    Shop().DisableLockIcons();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(LockShown(i), i != 3 && i != 6) << i;
}

TEST_F(WeaponShopTest, AnEquippedIdOutsideTheListIsReportedAndTheLevelVariantClicksSilently) {
    prefs().SetInt(keys::v1_0, 1);
    prefs().SetInt(keys::EW, 12);
    Open("MainMenu");
    SetMenuAssets();
    Frames(1);
    // The flag is set while the screen is still off, so that activation already sees it.
    Comp<InventoryHandler>(test::kShop).gameplayinventory = true;
    Obj("/Canvas/InventoryScreen").SetActive(true);
    EXPECT_TRUE(logs().Contains("weapon id 12 is not an armoury entry"));
    // The bad id must not leave the screen unusable: a click on a valid entry still works.
    Shop().OnWeaponClick(1);
    EXPECT_EQ(Caption(), "SELECT");
    EXPECT_FALSE(Comp<AudioSource>("/Audio").isPlaying());
}

}  // namespace
}  // namespace ss
