/*
 * Drives the player through the input's request flags and the held device state, and checks what
 * comes out in the event handler, weapon, controller and camera. Requests are set between frames
 * and take effect in the next one, so a frame or a wait stands between a change and its check. The
 * shared scene has the rifle in hand and the pistol inactive. Other tests cover the level manager
 * lookup, the look sensitivity read from the preferences, the field of view and the camera shake.
 */
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/store/profile_store.h"
#include "fps_fixture.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_controller.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/player_event_handler.h"
#include "framework/fps/touch_look.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"

namespace ss::test::fps {
namespace {

// Has no behaviour of its own; it only gives the lookup hook a component to return.
class Marker : public Behaviour {};

class FpsPlayerTest : public FpsTest {
protected:
    FpsPlayerTest() { world().registry().Register<Marker>("Marker"); }
    // The magazine of 30, the reload time of 1 and the zero spread are what the reload and fire
    // checks count on. Extra root objects go in behind the player.
    void Load(const std::string& extra = "") {
        LoadScene(PlayerScene(
            R"({"name": "4AssaultRifle", "components": [{"type": "Weapon", "magazine": 30, "reloadTime": 1, "spread": 0}]},
                                 {"name": "2Pistol", "active": false, "components": [{"type": "Weapon"}]})",
            extra));
        Frames(1);
    }
    GameObject& player() { return Obj("/Player"); }
    FpsInput& input() { return *FpsInput::Instance.Get(); }
    PlayerEventHandler& events() { return Comp<PlayerEventHandler>("/Player"); }
    Weapon& rifle() { return Comp<Weapon>("/Player/Camera/4AssaultRifle"); }
};

TEST_F(FpsPlayerTest, RequestFlagsBecomeActionsEveryFrame) {
    Load();
    input().FireStart();
    input().aim = true;
    input().StartJump(true);
    input().CanRun(true);
    Frames(1);
    EXPECT_TRUE(events().attackActive);
    EXPECT_TRUE(events().isAiming());
    EXPECT_TRUE(events().jumpActive);
    EXPECT_TRUE(events().runActive);
    EXPECT_GT(rifle().shotsFired(), 0);
    input().FireStop();
    input().aim = false;
    input().StartJump(false);
    input().CanRun(false);
    Frames(1);
    // Counted after the frame that took the release, so a later shot could only come from an
    // attack that did not stop.
    int fired = rifle().shotsFired();
    Frames(10);
    EXPECT_EQ(rifle().shotsFired(), fired);
    EXPECT_FALSE(events().attackActive || events().aimActive || events().jumpActive || events().runActive);

    // The input's own flag was lowered above, so the attack can come only from this separate
    // device state.
    held().fire = true;  // a driver's held button counts as the flag
    Frames(1);
    EXPECT_TRUE(events().attackActive);
}

TEST_F(FpsPlayerTest, ReloadIsClearedOnceTheReloadStarts) {
    Load();
    // Selecting away and back leaves a switch running even though the rifle is the weapon wanted
    // in the end.
    Comp<WeaponHandler>("/Player").SelectWeapon("2Pistol");
    Comp<WeaponHandler>("/Player").SelectWeapon("4AssaultRifle");  // back: a switch under way
    // Below the magazine of 30, so there is something to reload.
    rifle().ammo = 3;
    input().reload = true;
    Frames(1);
    EXPECT_TRUE(input().reload);  // no weapon in hand to reload yet
    // Long enough for the switch to end and the waiting request to be served, but well short of
    // the reload time of 1.
    Seconds(0.3);
    EXPECT_FALSE(input().reload);
    EXPECT_TRUE(rifle().reloading());
    Seconds(1.1);
    EXPECT_FALSE(rifle().reloading());
    EXPECT_EQ(rifle().ammo, 30);
}

TEST_F(FpsPlayerTest, TheLevelManagerIsFoundByTagThroughTheHook) {
    std::vector<std::string> asked;
    // Set before Load, because the input does its lookup in the first frame.
    hooks().findLevelManager = [&](GameObject& o) -> Component* {
        asked.push_back(o.name);
        return o.GetComponent<Marker>();
    };
    Load(R"({"name": "LM", "tag": "LevelManager", "components": [{"type": "Marker"}]})");
    // One name shows that the hook was asked once, and only about the object with the tag.
    EXPECT_EQ(asked, std::vector<std::string>{"LM"});
    EXPECT_EQ(input().levelManager.Get(), Obj("/LM").GetComponent<Marker>());
}

TEST_F(FpsPlayerTest, TheStickWalksRunsAndADeadPlayerStands) {
    Load();
    Frames(10);  // settle on the floor
    ASSERT_TRUE(Comp<FpsController>("/Player").grounded());
    // Measures the straight distance between start and end, so it equals the path walked only
    // while the direction stays the same.
    auto walked = [&](float seconds) {
        Vector3 from = player().transform().position();
        Seconds(seconds);
        return Vector3::Distance(from, player().transform().position());
    };
    held().move = {0, 1};
    // One second at walking speed covers about 4 units; the run below covers about 7.
    EXPECT_NEAR(walked(1), 4, 0.2f);
    input().CanRun(true);
    // Lets the run request take effect before the measuring begins.
    Frames(1);
    EXPECT_NEAR(walked(1), 7, 0.3f);
    // Walking and running add up to about 11 along Z.
    EXPECT_GT(player().transform().position().z, 10);  // along the view
    // The stick is still pushed forward, so standing still can only come from the death.
    Comp<PlayerDamageHandler>("/Player").Damage(500);
    EXPECT_NEAR(walked(1), 0, 0.01f);
}

TEST_F(FpsPlayerTest, CrouchLowersBodyAndEyeAndJumpLeavesTheGround) {
    Load();
    Frames(10);
    auto& mover = Comp<CharacterController>("/Player");
    auto& eye = Comp<FpsCamera>("/Player/Camera");
    // Taken before crouching, since the eye is checked by how far it drops: the body shrinks from
    // 2 to 1 and the eye sinks by the same 1.
    float eyeStanding = eye.eyeHeight();
    input().crouch = true;
    Seconds(0.5);
    EXPECT_NEAR(mover.height(), 1, 1e-3f);
    EXPECT_NEAR(eye.eyeHeight(), eyeStanding - 1, 1e-3f);
    input().crouch = false;
    Seconds(0.5);
    EXPECT_NEAR(mover.height(), 2, 1e-3f);

    float ground = player().transform().position().y;
    input().StartJump(true);
    Seconds(0.2);
    EXPECT_GT(player().transform().position().y, ground + 0.5f);
    // Released in the air, so the player comes down and can be compared with the starting height.
    input().StartJump(false);
    Seconds(1.0);
    EXPECT_NEAR(player().transform().position().y, ground, 0.05f);
}

TEST_F(FpsPlayerTest, TouchLookTakesItsSensitivityFromTheProfile) {
    struct Case {
        int step;
        Vector2 factors;
    };
    // Steps 0 to 2 each have their own factors, while 7 shows what a step outside them gives.
    for (Case c :
         {Case{0, {0.15f, 0.1f}}, Case{1, {0.3f, 0.2f}}, Case{2, {0.4f, 0.3f}}, Case{7, {0.25f, 0.15f}}}) {
        SCOPED_TRACE(c.step);
        // Written before the scene loads, so the new component finds it when it reads its setting.
        world().prefs().SetInt("sensivity", c.step);
        Load();
        EXPECT_EQ(Comp<TouchLook>("/Player").rotationSensitivity, c.factors);
    }
    // 100 units right and 50 up turn the body right and the eye up.
    auto& eye = Comp<FpsCamera>("/Player/Camera");
    // The last scene of the loop is still loaded, with factors 0.25 and 0.15. 100 * 0.25 gives a
    // yaw of 25, and 50 * 0.15 gives 7.5, which counts as negative pitch because looking up is
    // negative.
    held().look = {100, 50};
    Frames(1);
    EXPECT_NEAR(eye.yaw(), 25, 1e-3f);
    EXPECT_NEAR(eye.pitch(), -7.5f, 1e-3f);
    EXPECT_EQ(held().look, (Vector2{0, 0}));  // used up with the frame
    EXPECT_NEAR(player().transform().eulerAngles().y, 25, 1e-2f);
}

TEST_F(FpsPlayerTest, TheCamerasFieldOfViewIsOverriddenOnlyWhileAiming) {
    Load();
    auto& eye = Comp<FpsCamera>("/Player/Camera");
    auto& cam = Comp<Camera>("/Player/Camera");
    EXPECT_EQ(eye.renderingFieldOfView(), 60);
    input().aim = true;
    Frames(1);
    EXPECT_EQ(cam.fieldOfView, 45);
    eye.SetRenderingFieldOfView(12);  // the scope
    // A second frame shows that the override stays and is not replaced by the aiming value of 45.
    Frames(2);
    EXPECT_EQ(cam.fieldOfView, 12);
    input().aim = false;
    Frames(1);
    EXPECT_EQ(eye.renderingFieldOfView(), 60);
    // Ending the aim drops the override too, so neither 12 nor 45 is left behind.
    EXPECT_EQ(cam.fieldOfView, 60);

    // A yaw of 370 is wrapped by a full turn to 10.
    eye.SetViewAngles(20, 370);
    EXPECT_NEAR(eye.pitch(), 20, 1e-4f);
    EXPECT_NEAR(eye.yaw(), 10, 1e-4f);
}

TEST_F(FpsPlayerTest, TheGroundStompShakesTheCameraAndDiesDown) {
    Load();
    auto& eye = Comp<FpsCamera>("/Player/Camera");
    Vector3 rest = eye.transform().localPosition();
    events().CameraGroundStomp(1.0f);
    Frames(3);
    EXPECT_GT(eye.shake(), 0);
    EXPECT_NE(eye.transform().localPosition(), rest);
    Seconds(1.0);
    EXPECT_EQ(eye.shake(), 0);
    // Compared exactly and not nearly: the shake has to give back the whole offset, or the eye
    // would drift with each stomp.
    EXPECT_EQ(eye.transform().localPosition(), rest);
}

}  // namespace
}  // namespace ss::test::fps
