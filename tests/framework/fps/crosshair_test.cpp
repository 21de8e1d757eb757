/*
 * Places enemies, bodies and walls on or beside the player's view line and checks what the
 * crosshair tracks and when that asks for fire. The hooks set in the fixture stand in for the
 * game: they find the level manager, report its auto-fire setting and name the held weapon. A
 * scene needs a first frame in which the input finds its level manager; the checks come after a
 * further one. With auto-fire on, a tracked target raises the input's fire flag, and the frame
 * after turns that flag into the player's attack.
 */
#include "framework/fps/crosshair.h"

#include <gtest/gtest.h>

#include "fps_fixture.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/player_event_handler.h"

namespace ss::test::fps {
namespace {

// The game's level manager as far as the crosshair cares.
class FakeLevelManager : public Behaviour {
public:
    // The hook reads this at each call, so a test can switch auto-fire off in a scene that is
    // already loaded.
    bool isAutoFiring = true;
};

class FpsCrosshairTest : public FpsTest {
protected:
    FpsCrosshairTest() {
        // The scenes name this type in their JSON, so it has to be registered before one is
        // loaded.
        world().registry().Register<FakeLevelManager>("FakeLevelManager");
        hooks().findLevelManager = [](GameObject& o) -> Component* {
            return o.GetComponent<FakeLevelManager>();
        };
        // The unchecked cast relies on the component being the one that the hook above returned.
        hooks().autoFiring = [](Component& c) { return static_cast<FakeLevelManager&>(c).isAutoFiring; };
        // Reads the member through `this`, so a new value of `held` counts from the next call on.
        hooks().heldWeaponName = [this](Crosshair&) -> std::string_view { return held; };
    }
    // An enemy hit box `distance` ahead on the view line, and a wall at `wall` (none when 0).
    void Load(float distance, float wall = 0) {
        // Height 1.7 is the eye's: the player's body stands at 1 and the camera sits 0.7 above it.
        std::string extra =
            R"({"name": "LevelManager", "tag": "LevelManager", "components": [{"type": "FakeLevelManager"}]},
            {"name": "Enemy", "layer": 25, "transform": {"position": [0, 1.7, )" +
            std::to_string(distance) +
            R"(]}, "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})";
        // The wall is 4 by 4 and centred on the view line, so it covers the enemy's small box
        // completely.
        if (wall > 0)
            extra += R"(, {"name": "Wall", "transform": {"position": [0, 1.7, )" + std::to_string(wall) +
                     R"(]}, "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]})";
        LoadScene(
            PlayerScene(R"({"name": "2Pistol", "components": [{"type": "Weapon", "spread": 0}]})", extra));
        Frames(1);  // the input finds the level manager as it starts
    }
    Crosshair& crosshair() { return Comp<Crosshair>("/Player/Camera"); }
    FpsInput& input() { return *FpsInput::Instance.Get(); }
    // Within this class the name hides the held() accessor of FpsTest, which returns the driver's
    // input state.
    std::string held = "2Pistol";
};

struct ReachCase {
    const char* weapon;
    // The 0.4 is the sphere's 0.3 plus half of the 0.2 box. A centre at 1.0 is thus touched after
    // 0.6 and one at 2.0 after 1.6, and the knife's reach has to end between the two.
    float distance;  // of the enemy's centre; the sphere (0.3) touches it 0.4 sooner
    bool tracked;
};

TEST_F(FpsCrosshairTest, ReachDependsOnTheHeldWeapon) {
    const ReachCase cases[] = {
        {"1Knife", 1.0f, true},   {"1Knife", 2.0f, false},          {"5GrenadeThrow", 1.0f, false},
        {"2Pistol", 80.0f, true}, {"8AssaultSniper", 150.0f, true},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " at " + std::to_string(c.distance));
        // The scene holds 2Pistol in each case and only the name given by the hook changes, so the
        // reach depends on that name. It is set before Load, which already runs a frame.
        held = c.weapon;
        Load(c.distance);
        Frames(1);
        EXPECT_EQ(crosshair().tracking(), c.tracked);
        EXPECT_EQ(input().fire, c.tracked);  // auto-fire: tracking asks for fire
        // The fire request made in one frame reaches the event handler in the next.
        Frames(1);
        EXPECT_EQ(Comp<PlayerEventHandler>("/Player").attackActive, c.tracked);
    }
}

TEST_F(FpsCrosshairTest, FireStopsAtTheEndOfTheFirstFrameWithoutTracking) {
    Load(10);
    Frames(1);
    ASSERT_TRUE(input().fire);
    // Switching the enemy off takes its hit box out of the sweep. One frame must then be enough to
    // drop both the target and the fire request.
    Obj("/Enemy").SetActive(false);
    Frames(1);
    EXPECT_FALSE(crosshair().tracking());
    EXPECT_FALSE(input().fire);
}

TEST_F(FpsCrosshairTest, NothingIsTrackedThroughAWall) {
    // The enemy is at 10 and the wall at 5, between it and the eye.
    Load(10, 5);
    Frames(1);
    EXPECT_FALSE(crosshair().tracking());
    EXPECT_FALSE(input().fire);
}

// A hand-placed soldier has no hit boxes: its own body (layer 0, with its health on it) is the target.
TEST_F(FpsCrosshairTest, TracksABodyWithHealthOfItsOwnButNotThroughAWallNorOnceDead) {
    struct Case {
        const char* name;
        // Distance of the wall along the view line; 0 leaves it out.
        float wall;
        float health;
        float offset;  // sideways from the view line
        bool tracked;
    };
    // The capsule's centre is at height 0.8 + 0.9 = 1.7, level with the eye, so its radius of 0.4
    // and the sphere's 0.3 together reach 0.7 sideways. An offset of 0.6 is inside that and 1.5 is
    // outside.
    for (const Case& c : {Case{"in sight", 0, 80, 0, true}, Case{"beside the line", 0, 80, 0.6f, true},
                          Case{"behind a wall", 5, 80, 0, false}, Case{"dead", 0, 0, 0, false},
                          Case{"out of the sphere", 0, 80, 1.5f, false}}) {
        SCOPED_TRACE(c.name);
        std::string extra =
            R"({"name": "LevelManager", "tag": "LevelManager", "components": [{"type": "FakeLevelManager"}]},
            {"name": "Guard", "transform": {"position": [)" +
            std::to_string(c.offset) + R"(, 0.8, 10]}, "components": [
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "DamageHandler", "health": )" +
            std::to_string(c.health) + "}]}";
        if (c.wall > 0)
            extra += R"(, {"name": "Wall", "transform": {"position": [0, 1.7, )" + std::to_string(c.wall) +
                     R"(]}, "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]})";
        LoadScene(
            PlayerScene(R"({"name": "2Pistol", "components": [{"type": "Weapon", "spread": 0}]})", extra));
        // The scene is loaded here without Load, so the first of the two frames is the one in
        // which the input finds the level manager.
        Frames(2);
        EXPECT_EQ(crosshair().tracking(), c.tracked);
        EXPECT_EQ(input().fire, c.tracked);
        if (c.tracked) {
            // The target is the object that carries both the collider and the health.
            EXPECT_EQ(crosshair().target(), &Obj("/Guard"));
        }
    }
}

// Hit boxes come first, however near a body beside the line; of the bodies the nearest living one.
TEST_F(FpsCrosshairTest, AHitBoxWinsOverABodyAndOfTheBodiesTheNearestLivingOne) {
    // Builds one body 0.6 beside the view line, within the 0.7 that the sphere and the capsule
    // span. The text starts with a comma so that guards can be joined in any order after the level
    // manager.
    auto guard = [](const char* name, float z, float health) {
        return std::string(R"(, {"name": ")") + name + R"(", "transform": {"position": [0.6, 0.8, )" +
               std::to_string(z) + R"(]}, "components": [
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "DamageHandler", "health": )" +
               std::to_string(health) + "}]}";
    };
    // Lies exactly on the view line at 15, farther away than the guard at 10 it is paired with.
    const std::string box =
        R"(, {"name": "Box", "layer": 25, "transform": {"position": [0, 1.7, 15]},
            "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})";
    struct Case {
        const char* name;
        std::string objects;
        const char* target;
    };
    // The same two bodies appear in both orders, and the nearest of three is listed in the middle,
    // so neither the first nor the last found can pass for the nearest.
    const Case cases[] = {
        {"a hit box behind a body", guard("Near", 10, 80) + box, "/Box"},
        {"two bodies, the far one listed first", guard("Far", 14, 80) + guard("Near", 9, 80), "/Near"},
        {"two bodies, the near one listed first", guard("Near", 9, 80) + guard("Far", 14, 80), "/Near"},
        {"the nearer body dead", guard("Near", 9, 0) + guard("Far", 14, 80), "/Far"},
        {"three bodies", guard("Far", 14, 80) + guard("Near", 7, 80) + guard("Mid", 10, 80), "/Near"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene(PlayerScene(
            R"({"name": "2Pistol", "components": [{"type": "Weapon", "spread": 0}]})",
            R"({"name": "LevelManager", "tag": "LevelManager", "components": [{"type": "FakeLevelManager"}]})" +
                c.objects));
        Frames(2);
        ASSERT_TRUE(crosshair().tracking());
        EXPECT_EQ(crosshair().target(), &Obj(c.target));
    }
}

TEST_F(FpsCrosshairTest, WithoutAutoFireTheCrosshairNeitherStartsNorStopsFire) {
    Load(10);
    // Load has already run a frame with auto-fire on, which is why the fire flag has to be lowered
    // by hand next.
    Obj("/LevelManager").GetComponent<FakeLevelManager>()->isAutoFiring = false;
    input().FireStop();  // what the first frame's auto-fire asked for
    Frames(1);
    EXPECT_TRUE(crosshair().tracking());
    EXPECT_FALSE(input().fire);
    Obj("/Enemy").SetActive(false);
    input().FireStart();  // the fire button, held
    // Nothing is tracked now. With auto-fire on this would lower the flag, so its staying up shows
    // that the button's request is left alone.
    Frames(2);
    EXPECT_TRUE(input().fire);
}

TEST_F(FpsCrosshairTest, ADeadPlayerTracksNothing) {
    Load(10);
    Comp<PlayerDamageHandler>("/Player").Damage(1000);
    // Clears what the frame in Load asked for while the player was alive, so that a raised flag
    // afterwards could come only from tracking by a dead player.
    input().FireStop();
    Frames(2);
    EXPECT_FALSE(crosshair().tracking());
    EXPECT_FALSE(input().fire);
}

}  // namespace
}  // namespace ss::test::fps
