/*
 * Checks that a GameplayStatistic component fills an empty profile with the first-run values, and
 * that the value under "v1.0" decides whether it does so. kExpected is a separate copy of the
 * defaults, compared both with FirstRunDefaults() and with what the store holds once the scene has
 * loaded. Two tests use only the fixture's world, while the second-start test first writes a
 * profile file through a World of its own and then opens that file again.
 */
#include "game/profile/gameplay_statistic.h"

#include <gtest/gtest.h>

#include "engine/store/profile_store.h"
#include "game/profile/game_world_fixture.h"
#include "game/profile/profile_keys.h"

namespace ss {
namespace {

using Value = std::variant<int, std::string>;

// The first-run values, in the order they must be written ("v1.0" last).
const std::vector<std::pair<std::string, Value>> kExpected = {
    {"weaponOne", "2Pistol"},
    {"weaponTwo", "3Shotgun"},
    {"currentCash", 0},
    {"EW", 2},
    {"isMp5", 0},
    {"isAK47", 0},
    {"isAdShotGun", 0},
    {"isSniper", 0},
    {"isHMG", 0},
    {"isGatling", 0},
    {"isGrenadeLauncher", 0},
    {"LanguageSelectionT", 0},
    {"PoolEnvProgress", 1},
    {"TurrenEnvProgress", 1},
    {"ForestEnvProgress", 1},
    {"GrenadeCounter", 3},
    {"PE", 1},
    {"TE", 1},
    {"FE", 1},
    {"isAutoFire", 0},
    {"sensivity", 1},
    {"v1.0", 1},
};

constexpr const char* kScene =
    R"({"objects": [{"name": "Stats", "components": [{"type": "GameplayStatistic"}]}]})";

// Follows the type found in the store, so a value saved with the wrong type compares unequal to
// the expected one. A missing key reads as int 0.
Value Read(const ProfileStore& p, const std::string& key) {
    if (p.HasString(key)) return p.GetString(key);
    return p.GetInt(key);
}

class GameplayStatisticTest : public test::GameWorldFixture {};

TEST_F(GameplayStatisticTest, FreshProfileGetsEveryFirstRunValueInOrderWithTheMarkerLast) {
    std::vector<std::pair<std::string, Value>> table;
    for (const ProfileDefault& d : FirstRunDefaults()) {
        // A string default is held as a string_view and is copied into a std::string, because
        // Value compares the held type as well as the content.
        if (const int* i = std::get_if<int>(&d.value))
            table.emplace_back(d.key, *i);
        else
            table.emplace_back(d.key, std::string(std::get<std::string_view>(d.value)));
    }
    EXPECT_EQ(table, kExpected);  // the order the component writes in

    EXPECT_EQ(world().prefs().GetInt("v1.0"), 0);
    LoadScene(kScene);
    for (const auto& [key, value] : kExpected) {
        // The value alone is not enough: many defaults are 0, which is also what GetInt gives for
        // a missing key.
        EXPECT_TRUE(world().prefs().HasKey(key)) << key;
        EXPECT_EQ(Read(world().prefs(), key), value) << key;
    }
    // Keys the first run leaves alone read as missing.
    for (const char* key :
         {keys::isSound, keys::languageID, keys::IsFirstTime, keys::ClickedLevel, keys::FirstAd})
        EXPECT_FALSE(world().prefs().HasKey(key)) << key;
}

TEST_F(GameplayStatisticTest, ASecondStartWritesNothing) {
    test::TempDir dir;
    auto file = dir / "profile.db";
    {
        // The inner scope destroys this World before the same file is opened again below.
        World first;
        InstallProfileAndServices(first);
        first.SetProfile(ProfileStore::Open(file));
        Json doc = AssetDatabase::ParseJson(kScene, "Stats");
        ASSERT_TRUE(first.sceneManager().LoadSceneNow("Stats", doc));
        first.Step(dt);
        // What the game changes later must survive the next start.
        first.prefs().SetInt(keys::currentCash, 500);
        first.prefs().SetInt(keys::EW, 4);
        first.prefs().SetString(keys::weaponTwo, "4AssaultRifle");
        first.Step(dt);
    }
    world().SetProfile(ProfileStore::Open(file));
    LoadScene(kScene);
    // Looks for a write to any key, including those that the checks below do not read.
    EXPECT_FALSE(world().prefs().HasPendingWrites());
    EXPECT_EQ(world().prefs().GetInt(keys::currentCash), 500);
    EXPECT_EQ(world().prefs().GetInt(keys::EW), 4);
    EXPECT_EQ(world().prefs().GetString(keys::weaponTwo), "4AssaultRifle");
    for (const char* key : {keys::PE, keys::TE, keys::FE}) EXPECT_EQ(world().prefs().GetInt(key), 1) << key;
}

TEST_F(GameplayStatisticTest, TheMarkerAloneStopsTheDefaults) {
    world().prefs().SetInt(keys::v1_0, 1);
    LoadScene(kScene);
    EXPECT_FALSE(world().prefs().HasKey(keys::weaponOne));
    EXPECT_FALSE(world().prefs().HasKey(keys::PE));
    EXPECT_EQ(world().prefs().GetInt(keys::isSound), 0);
}

}  // namespace
}  // namespace ss
