/*
 * Pins the lookups that turn weapon ids, item names and environment ids into profile keys, type
 * names and scene names, together with the ownership rules built on them. Weapon ids 0 to 2 count
 * as owned without a key, while 3 to 7 each have a key that buying sets to 1. The ownership tests
 * work on an in-memory store and the others on plain lookups, so no world is needed.
 */
#include "game/profile/weapon_catalogue.h"

#include <gtest/gtest.h>

#include "engine/store/profile_store.h"
#include "game/profile/environments.h"
#include "game/profile/profile_keys.h"

namespace ss {
namespace {

// The armoury takes a nonzero stored value as owned, while the level accepts only 1. The two
// therefore agree on 0 and 1 but differ on 2 and -1.
TEST(WeaponCatalogueTest, OwnershipKeysByIdAndTheTwoReadingsOfAStoredValue) {
    struct Case {
        int id;
        const char* key;  // null: no key
        int stored;       // written under the key first, if there is one
        bool armoury;
        bool level;
    };
    const Case cases[] = {
        {0, nullptr, 0, true, true},   {1, nullptr, 0, true, true},       {2, nullptr, 0, true, true},
        {3, "isMp5", 0, false, false}, {4, "isAK47", 1, true, true},      {5, "isAdShotGun", 1, true, true},
        {6, "isHMG", 2, true, false},  {7, "isGatling", -1, true, false},  // not written by the game
        {8, nullptr, 0, false, false}, {9, nullptr, 0, false, false},     {-1, nullptr, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new store for each case keeps a value written for one id from affecting the next.
        auto prefs = ProfileStore::OpenInMemory();
        const char* key = weapons::OwnershipKey(c.id);
        if (c.key) {
            // Stops the test on null, since the pointer is used as a key just below.
            ASSERT_NE(key, nullptr);
            EXPECT_STREQ(key, c.key);
            prefs->SetInt(key, c.stored);
        } else {
            EXPECT_EQ(key, nullptr);
        }
        EXPECT_EQ(weapons::OwnedInArmoury(*prefs, c.id), c.armoury);
        EXPECT_EQ(weapons::OwnedInLevel(*prefs, c.id), c.level);
    }
}

TEST(WeaponCatalogueTest, BuyingWritesExactlyOneAndOnlyForSellableWeapons) {
    auto prefs = ProfileStore::OpenInMemory();
    for (int id = 3; id <= 7; ++id) {
        EXPECT_TRUE(weapons::MarkOwned(*prefs, id));
        EXPECT_EQ(prefs->GetInt(weapons::OwnershipKey(id)), 1);
        EXPECT_TRUE(weapons::OwnedInLevel(*prefs, id));
        // Lock icons are numbered from the first sellable weapon, so id 3 gives 0 and id 7 gives
        // 4.
        EXPECT_EQ(weapons::LockIconIndex(id), id - 3);
    }
    // A refused id has no key to look up, so the number of stored keys is compared instead. This
    // catches a write under any new name.
    auto keysBefore = prefs->All().size();
    for (int id : {-1, 0, 2, 8, 9}) {
        EXPECT_FALSE(weapons::MarkOwned(*prefs, id)) << id;
        EXPECT_EQ(weapons::LockIconIndex(id), -1) << id;
    }
    EXPECT_EQ(prefs->All().size(), keysBefore);
    EXPECT_FALSE(prefs->HasKey(keys::EW));  // grenades are a stock, never the equipped weapon
    EXPECT_FALSE(weapons::IsEquippableId(weapons::kGrenadesId));
    EXPECT_TRUE(weapons::IsEquippableId(weapons::kGatlingId));
    // The grenades id is a valid weapon id although it cannot be equipped, so the two checks are
    // not interchangeable.
    EXPECT_TRUE(weapons::IsWeaponId(weapons::kGrenadesId));
}

TEST(WeaponCatalogueTest, InventoryItemNamesAndTheRuleNames) {
    const std::pair<const char*, const char*> items[] = {
        {"knife", "Knife01"},
        {"pistol", "Pistol01"},
        {"shotgun", "Shotgun01"},
        {"assaultrifle", "AssaultRifle01"},
        {"heavyMachineGun", "HeavyMachineGun01"},
        {"gatlingGun", "GatlingGun01"},
    };
    for (const auto& [key, type] : items) EXPECT_EQ(InventoryItemType(key), type) << key;
    // Names must match exactly, including case: "Knife" and "heavymachinegun" are unknown although
    // "knife" and "heavyMachineGun" are listed. An unknown or empty name gives an empty type.
    for (const char* unknown : {"", "Knife", "heavymachinegun", "grenade"})
        EXPECT_EQ(InventoryItemType(unknown), "") << unknown;
    EXPECT_STREQ(weapon_names::GatlingGun, "7GatlingGun");
    EXPECT_STREQ(weapon_names::GrenadeLauncher, "11GrenadeLauncherGun123");
}

TEST(EnvironmentsTest, IdsMapToScenesAndProgressKeys) {
    // The menu has a scene but no progress key, hence the null for id 0. An id outside 0 to 3
    // gives an empty scene name and a null key.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "MainMenu", nullptr},
        {1, "1_scifi1", "PoolEnvProgress"},
        {2, "2_scifi2", "TurrenEnvProgress"},
        {3, "3_scifi3", "ForestEnvProgress"},
        {4, "", nullptr},
        {-1, "", nullptr},
    };
    for (const auto& [id, scene, key] : cases) {
        EXPECT_EQ(EnvironmentSceneName(id), scene) << id;
        const char* k = EnvironmentProgressKey(id);
        if (key)
            EXPECT_STREQ(k, key) << id;
        else
            EXPECT_EQ(k, nullptr) << id;
    }
}

}  // namespace
}  // namespace ss
