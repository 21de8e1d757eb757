// The navmesh tiles shipped in content/nav/ are what the game's level starts bake, byte for byte.
#include "app/nav_tiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nav/navigation.h"
#include "support/world_fixture.h"
#include "tests/app/game_world.h"

namespace ss {
namespace {

class NavTilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fresh_ = new ShippedNavTiles(BakeShippedNavTiles(SS_CONTENT_DIR)); }
    static void TearDownTestSuite() {
        delete fresh_;
        fresh_ = nullptr;
    }
    static const ShippedNavTiles& fresh() { return *fresh_; }
    static ShippedNavTiles* fresh_;
};
ShippedNavTiles* NavTilesTest::fresh_ = nullptr;

TEST_F(NavTilesTest, EveryShippedTileIsWhatAFreshBakeGives) {
    EXPECT_TRUE(fresh().errors.empty()) << testing::PrintToString(fresh().errors);
    // The menu's stage and the three environments, each of whose 60 levels has its tiles.
    EXPECT_EQ(fresh().files.size(), 4u);
    EXPECT_EQ(NavTileDrift(fresh(), SS_CONTENT_DIR), std::vector<std::string>{})
        << "content/nav/ is out of date: run sector-strike nav-tiles (content/README.md)";
}

TEST_F(NavTilesTest, DriftNamesTheFileAndWhereItDiffers) {
    test::TempDir dir;
    for (const auto& [path, bytes] : fresh().files) dir.Write(path, bytes);
    EXPECT_TRUE(NavTileDrift(fresh(), dir.path()).empty());

    // One tile's bytes changed (the last tile's, at the end of the file), one file gone, one extra.
    std::string changed = fresh().files.at("nav/2_scifi2.nav");
    changed[changed.size() - 8] ^= 1;
    dir.Write("nav/2_scifi2.nav", changed);
    std::filesystem::remove(dir / "nav/MainMenu.nav");
    dir.Write("nav/Old.nav", "x");
    const std::vector<std::string> drift = NavTileDrift(fresh(), dir.path());
    ASSERT_EQ(drift.size(), 3u) << testing::PrintToString(drift);
    EXPECT_NE(drift[0].find("content/nav/2_scifi2.nav: differs from a fresh bake (first at surface /"),
              std::string::npos)
        << drift[0];
    EXPECT_EQ(drift[1], "content/nav/MainMenu.nav: missing");
    EXPECT_EQ(drift[2], "content/nav/Old.nav: no scene of the build bakes it");
}

// The game's own level starts take their tiles from the files: the first level of a layout bakes none.
class ShippedLevelStartTest : public test::GameWorldFixture {};

TEST_F(ShippedLevelStartTest, TheFirstLevelOfALayoutBakesNoTile) {
    for (int level : {2, 3}) {  // two layouts, each new to the world
        EnterLevel(level);
        Frames(1);
        Navigation& nav = *world().GetService<Navigation>();
        ASSERT_NE(nav.activeMesh(), nullptr) << "level " << level;
        EXPECT_EQ(nav.bakedTileCount(), 0u) << "level " << level;
    }
    EXPECT_GE(world().GetService<Navigation>()->shippedTileCount(), 7u);  // level 2's four, level 3's three
    EXPECT_FALSE(logs().Contains("shipped tile"));
}

}  // namespace
}  // namespace ss
