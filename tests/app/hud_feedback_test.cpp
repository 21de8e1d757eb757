// The HUD's hit feedback in level 1, driven from outside: the hit marker for body hits and kills,
// the damage arrow after the player is shot, the ammo counter, the muzzle flash of every shot.
#include <gtest/gtest.h>

#include <regex>

#include "support/driver_session.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

Json Op(const char* name, Json args = Json::object()) {
    args["op"] = name;
    return args;
}

class HudFeedbackTest : public ::testing::Test {
protected:
    void EnterLevelOne() {
        game.PlayIntoLevelOne();
        game.Value(
            Op("set",
               {{"path", "/Player"}, {"type", "PlayerDamageHandler"}, {"field", "health"}, {"value", 1e6}}));
    }
    Json Get(const std::string& path, const char* type, const char* field) {
        return game.Value(Op("get", {{"path", path}, {"type", type}, {"field", field}}));
    }
    Json Marker(const char* field) { return Get("/MainCanvas/HUD/HitMarker", "Image", field); }

    test::TempDir dir;
    test::DriverSession game{{"--profile", (dir / "profile.db").string(), "--seed", "1"},
                             (dir / "log").string()};
};

TEST_F(HudFeedbackTest, MarkersArrowAmmoAndMuzzleFlash) {
    EnterLevelOne();
    EXPECT_FALSE(Marker("enabled").get<bool>());
    const std::string ammo = Get("/MainCanvas/HUD/Ammo", "Text", "text").get<std::string>();
    EXPECT_TRUE(std::regex_match(ammo, std::regex("[0-9]+ / [0-9]+"))) << ammo;

    // Every shot of the held weapon shows its muzzle flash.
    std::string flash;
    for (const Json& w : game.Value(Op("find", {{"type", "WeaponFeel"}})))
        if (w["active"].get<bool>()) flash = w["path"].get<std::string>() + "/MuzzleFlash";
    ASSERT_FALSE(flash.empty()) << "a held weapon with a flash";
    EXPECT_FALSE(game.Value(Op("get", {{"path", flash}, {"field", "active"}})).get<bool>());
    game.Value(Op("press", {{"path", "/MainCanvas/HUD/BtnFire"}}));
    game.Value(Op("frames", {{"n", 2}}));
    EXPECT_TRUE(game.Value(Op("get", {{"path", flash}, {"field", "active"}})).get<bool>());
    game.Value(Op("release", {{"path", "/MainCanvas/HUD/BtnFire"}}));
    game.Value(Op("frames", {{"n", 30}}));
    EXPECT_FALSE(game.Value(Op("get", {{"path", flash}, {"field", "active"}})).get<bool>())
        << "and puts it out";

    // Enemies arrive; a body hit shows the plain marker, which goes after a moment.
    Json boxes;
    for (int i = 0; i < 60 && (boxes = game.Value(Op("find", {{"tag", "HitBox"}}))).empty(); ++i)
        game.Value(Op("frames", {{"n", 30}}));
    ASSERT_FALSE(boxes.empty());
    game.Value(Op("hit", {{"path", boxes[0]["path"]}, {"damage", 1}}));
    game.Value(Op("frames", {{"n", 1}}));
    EXPECT_TRUE(Marker("enabled").get<bool>());
    EXPECT_EQ(Marker("color"), (Json{1, 1, 1, 1}));
    game.Value(Op("wait", {{"seconds", 0.5}}));
    EXPECT_FALSE(Marker("enabled").get<bool>());

    // A head shot kills (the hit rule makes it 100): the kill marker.
    Json heads = game.Value(Op("find", {{"tag", "Head"}}));
    ASSERT_FALSE(heads.empty());
    game.Value(Op("hit", {{"path", heads[0]["path"]}, {"damage", 1}}));
    game.Value(Op("frames", {{"n", 1}}));
    EXPECT_TRUE(Marker("enabled").get<bool>());
    EXPECT_EQ(Marker("color"), (Json{1, 0.2f, 0.15f, 1}));

    // The enemies shoot back: the arrow shows within a frame of a hurt and for about a second.
    double before = Get("/Player", "PlayerDamageHandler", "health").get<double>();
    bool shown = false;
    for (int i = 0; i < 900 && !shown; ++i) {
        game.Value(Op("frames", {{"n", 1}}));
        const double now = Get("/Player", "PlayerDamageHandler", "health").get<double>();
        if (now < before) shown = Get("/MainCanvas/HUD/DamageDir/Arrow", "Image", "enabled").get<bool>();
        before = now;
    }
    EXPECT_TRUE(shown) << "no arrow after the player was shot; health "
                       << Get("/Player", "PlayerDamageHandler", "health").dump();
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace ss
