// Level 1 played from outside through the automation driver: the menus by taps, the enemies by
// shots at their heads, until the mission-complete screen opens.
#include <gtest/gtest.h>

#include "support/driver_session.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

TEST(DrivenLevel, HeadShotsThroughTheDriverCompleteLevelOne) {
    test::TempDir dir;
    test::DriverSession game({"--profile", (dir / "profile.db").string(), "--seed", "1"},
                             (dir / "log").string());
    auto op = [](const char* name, Json args = Json::object()) {
        args["op"] = name;
        return args;
    };
    auto active = [&](const std::string& path) {
        return game.Value(op("get", {{"path", path}, {"field", "active"}}));
    };

    game.PlayIntoLevelOne();
    // The enemies shoot back; this test is about the shots that land, not about surviving.
    game.Value(op(
        "set", {{"path", "/Player"}, {"type", "PlayerDamageHandler"}, {"field", "health"}, {"value", 1e6}}));

    int shots = 0;
    for (int round = 0; round < 120 && !active("/MainCanvas/MissionComplete").get<bool>(); ++round) {
        for (const Json& head : game.Value(op("find", {{"tag", "Head"}}))) {
            // A head shot kills whatever the weapon's damage: the hit rule makes it 100.
            game.Value(op("hit", {{"path", head["path"]}, {"damage", 1}}));
            ++shots;
        }
        game.Value(op("frames", {{"n", 30}}));
    }
    EXPECT_TRUE(active("/MainCanvas/MissionComplete").get<bool>()) << "after " << shots << " head shots";
    EXPECT_EQ(game.Value(op("get", {{"type", "LevelPlacementManager"}, {"field", "remainingEnemy"}})), 0);
    EXPECT_GE(shots, 4) << "level 1 sends four enemies";
    EXPECT_EQ(game.Value(op("pref", {{"key", "PoolEnvProgress"}})), (Json{{"type", "int"}, {"value", 2}}));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace ss
