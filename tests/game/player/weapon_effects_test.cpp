/*
 * Checks what the player sees and hears around a weapon: scope zoom, reload sounds, head bob with
 * footsteps, and tracers. The scope and walking tests add their parts to the full level, while the
 * others load a small scene holding just the component under test and what it refers to. Input
 * comes in as it would in play, through slider events, named messages, touches or the stick state,
 * and effects are read from transforms, cameras, the log and the audio backend. Expected counts
 * follow from the fixed frame time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "game/player/headbobber.h"
#include "game/player/sniper_script.h"
#include "game/player/tracer_script.h"
#include "tests/game/player/player_fixture.h"

namespace ss {
namespace {

using test::LevelOptions;

class WeaponEffectsTest : public test::PlayerFixture {};

TEST_F(WeaponEffectsTest, TheScopeClampsTheSliderToItsRangeAndKeepsTheValueForTheNextAim) {
    LevelOptions o;
    // The slider itself runs from 0 to 100, so a narrower limit seen in the test comes from the
    // script. The dynamic listener hands the slider's new value to ScopeZoomAdjuster.
    o.extraRoots = R"(, {"name": "Scope", "components": [
        {"type": "Slider", "minValue": 0, "maxValue": 100,
         "onValueChanged": [{"target": "/Scope", "method": "ScopeZoomAdjuster", "dynamic": true}]},
        {"type": "SniperScript", "zoomAdjuster": "/Scope#Slider"}]})";
    LoadLevel(o);
    auto& scope = Comp<SniperScript>("/Scope");
    EXPECT_EQ(scope.maxFOV, 60);
    EXPECT_EQ(scope.tempFOV, 15);
    auto& slider = Comp<Slider>("/Scope");
    auto& camera = Comp<Camera>("/Player/Camera");
    auto& fpsCamera = Comp<FpsCamera>("/Player/Camera");
    Frames(1);
    // Moving the slider without aiming leaves the view alone, but the value is remembered: the
    // first aim below starts at 30.
    slider.SetValue(30);
    Frames(1);
    EXPECT_EQ(camera.fieldOfView, 60) << "no effect without aim";

    Manager().ISZoom();
    Frames(2);
    EXPECT_EQ(camera.fieldOfView, 30);
    struct Case {
        float slider;
        float fov;
    };
    // The script keeps the field of view between 9 and 60: 5 is raised to 9 and 80 lowered to 60,
    // while 9 and 20 pass unchanged. The limited value is also written back to the slider, so the
    // handle does not stay at a position without effect.
    for (Case c : {Case{5, 9}, Case{80, 60}, Case{9, 9}, Case{20, 20}}) {
        slider.SetValue(c.slider);
        Frames(1);
        EXPECT_EQ(camera.fieldOfView, c.fov) << c.slider;
        EXPECT_EQ(fpsCamera.renderingFieldOfView(), c.fov) << c.slider;
        EXPECT_EQ(slider.value(), c.fov) << c.slider;
    }

    Manager().OutFocus();
    Frames(2);
    EXPECT_EQ(camera.fieldOfView, 60) << "the framework's own field of view";
    Manager().ISZoom();
    Frames(2);
    // The 20 from the last case returns, although the view was at 60 in between.
    EXPECT_EQ(camera.fieldOfView, 20);
}

TEST_F(WeaponEffectsTest, ReloadEventsPlayTheirClipsOnTheWeaponSource) {
    // The lists run in parallel with the clips: entry i of fields receives clip i, and event i has
    // to play it. For i = 1 the machine gun's bulletOut gets out.wav, and BulletsOut plays it. The
    // three components use different names, and the spelling, such as the small d in "down", has
    // to match.
    struct Case {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> events;
    };
    const std::vector<std::string> clips = {"up", "out", "in", "down", "ready"};
    for (const Case& c : {Case{"MachineGunReloadingEffect",
                               {"magzineUp", "bulletOut", "bulletIn", "magzineDown", "ready"},
                               {"Up", "BulletsOut", "BulletsIn", "down", "Ready"}},
                          Case{"GatlingReloadingEffect",
                               {"open", "bulletOut", "bulletIn", "lock_", "ready"},
                               {"Open", "BulletsOut", "BulletsIn", "Lock", "Ready"}},
                          Case{"GreanadeLauncherReloadEffect",
                               {"open", "bulletOut", "bulletIn", "close", "ready"},
                               {"Open", "BulletsOut", "BulletsIn", "Close", "Ready"}}}) {
        std::string fields;
        for (size_t i = 0; i < clips.size(); ++i)
            fields += ", \"" + c.fields[i] + "\": \"audio/" + clips[i] + ".wav\"";
        // Other comes first and has no tag, so a component that took the first source it found
        // would be caught. The volume of 0.7 shows that the clip went through the tagged source.
        LoadScene(R"({"objects": [
            {"name": "Other", "components": [{"type": "AudioSource", "playOnAwake": false}]},
            {"name": "WeaponSource", "tag": "WeaponSource", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.7}]},
            {"name": "Gun", "components": [{"type": ")" +
                  std::string(c.type) + "\"" + fields + "}]}]}");
        Frames(1);
        for (size_t i = 0; i < clips.size(); ++i) {
            Obj("/Gun").SendMessage(c.events[i]);
            EXPECT_EQ(LastClip(), clips[i]) << c.type << " " << c.events[i];
            EXPECT_FLOAT_EQ(LastVoice()->volume, 0.7f) << c.type;
        }
        EXPECT_FALSE(Comp<AudioSource>("/Other").isPlaying()) << c.type;
    }
}

TEST_F(WeaponEffectsTest, WithoutAWeaponSourceOnlyTheMachineGunFallsBackToAnySource) {
    for (const char* type : {"MachineGunReloadingEffect", "GatlingReloadingEffect"}) {
        // Each pass must see its own messages only, because the next check also expects the line
        // to be missing for one of the types.
        logs().Clear();
        LoadScene(R"({"objects": [
            {"name": "Other", "components": [{"type": "AudioSource", "playOnAwake": false}]},
            {"name": "Gun", "components": [{"type": ")" +
                  std::string(type) + R"(", "ready": "audio/ready.wav"}]}]})");
        Frames(1);
        Obj("/Gun").SendMessage("Ready");
        bool machineGun = std::string(type) == "MachineGunReloadingEffect";
        EXPECT_EQ(Comp<AudioSource>("/Other").isPlaying(), machineGun) << type;
        // The gatling component stays silent and logs a line naming the tag; the machine gun finds
        // another source and has nothing to report.
        EXPECT_EQ(logs().Contains("WeaponSource"), !machineGun) << type;
    }
}

TEST_F(WeaponEffectsTest, TheHeadBobsAboutItsMidpointWithOneFootstepACycleAndRestsWithoutInput) {
    LoadScene(R"({"objects": [{"name": "Head", "transform": {"position": [1, 0, 3]}, "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "Headbobber", "h": 1, "v": 0, "footsteps": ["audio/step1.wav", "audio/step2.wav"]}]}]})");
    Transform& head = Obj("/Head").transform();
    const int starts = Backend().starts();
    // Both start on the far side of the possible range, so the first frame replaces them.
    float low = 10, high = -10;
    const int frames = 300;  // 300 × 0.18 rad: 8 full cycles and a bit
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        low = std::min(low, head.localPosition().y);
        high = std::max(high, head.localPosition().y);
        EXPECT_EQ(head.localPosition().x, 1);
        EXPECT_EQ(head.localPosition().z, 3);
    }
    EXPECT_GE(low, 1.8f - 1e-5f);
    // The extremes are met only nearly, as the angle moves in steps of 0.18. The closest frame is
    // at most 0.09 rad from the peak, which costs about 0.2 × 0.004 = 0.0008 in height, well
    // inside the 0.01 allowed.
    EXPECT_LT(low, 1.81f);
    EXPECT_LE(high, 2.2f + 1e-5f);
    EXPECT_GT(high, 2.19f);
    // 300 × 0.18 = 54 rad is 8.6 turns, so eight cycles are complete and the ninth has not yet
    // made its step.
    EXPECT_EQ(logs().Count("F steps"), 8);
    EXPECT_EQ(Backend().starts() - starts, 8);
    EXPECT_TRUE(LastClip() == "step1" || LastClip() == "step2");

    auto& bob = Comp<Headbobber>("/Head");
    // Without input the head returns to its midpoint of 2 in a single frame and the timer goes
    // back to 0, so the next walk begins with a full cycle.
    bob.h = 0;
    Frames(1);
    EXPECT_EQ(head.localPosition().y, 2);
    EXPECT_EQ(bob.timer, 0);
}

TEST_F(WeaponEffectsTest, EachPressLaunchesOneTracerThatGoesAfterItsTime) {
    content.Write("prefabs/tracer.json", R"({"name": "Tracer", "components": [
        {"type": "SphereCollider", "radius": 0.05}, {"type": "Rigidbody", "useGravity": false},
        {"type": "TracerScript", "despawnTime": 0.5}]})");
    // The gun is turned by 90 degrees and its muzzle set off from its origin. A tracer that flew
    // along the world's x axis or started at the gun itself would therefore fail the checks below.
    LoadScene(R"({"objects": [{"name": "Gun", "transform": {"rotation": [0, 90, 0]},
        "components": [{"type": "ShootScript", "tracer": "prefabs/tracer.json#Rigidbody",
                        "tracerSpawnPoint": "/Gun/Muzzle", "tracerSpeed": 50}],
        "children": [{"name": "Muzzle", "transform": {"position": [0, 0, 1]}}]}]})");
    // Counts the tracers afresh at each call, so it also shows those that have gone.
    auto tracers = [&] { return world().FindObjectsOfType<TracerScript>().size(); };
    auto& ui = *world().GetService<UiSystem>();
    Frames(1);
    EXPECT_EQ(tracers(), 0u);

    ui.Tap({100, 100});
    Frames(1);
    ASSERT_EQ(tracers(), 1u);
    // The pointer is good only while this tracer lives, so it is used before time runs on.
    TracerScript* first = world().FindObjectOfType<TracerScript>();
    EXPECT_LT(Vector3::Distance(first->transform().position(), Obj("/Gun/Muzzle").transform().position()),
              1e-4f);
    Vector3 expected = Obj("/Gun").transform().right() * 50;
    EXPECT_LT(Vector3::Distance(first->GetComponent<Rigidbody>()->velocity(), expected), 1e-3f);

    // A finger held down counts once.
    ui.PointerDown(0, {200, 200});
    Frames(10);
    EXPECT_EQ(tracers(), 2u);
    // The release gets a frame of its own; the next touch then counts as a new press and not as
    // the same finger still held.
    ui.PointerUp(0, {200, 200});
    Frames(1);
    ui.PointerDown(0, {200, 200});
    Frames(1);
    EXPECT_EQ(tracers(), 3u);

    // The third tracer was launched in the last frame before this wait and the second eleven
    // frames earlier. After 0.5 s the older two are past their time and the newest is right at its
    // end; another 0.1 s removes it too.
    Seconds(0.5);
    EXPECT_EQ(tracers(), 1u) << "the first two have gone, the last is still flying";
    Seconds(0.1);
    EXPECT_EQ(tracers(), 0u);
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// The player's stick reaches the head bob, so the player hears his own steps: on the ground,
// alive and while the game runs.
TEST_F(WeaponEffectsTest, FootstepsSoundWhileThePlayerWalksOnTheGround) {
    LevelOptions o;
    o.playerComponents = R"(, {"type": "FpsController"}, {"type": "PlayerDamageHandler", "health": 100},
        {"type": "HeadbobberInput", "bob": "/Bob"})";
    // The floor is 1 thick and centred at -0.5, so its top is at 0, where the feet of the 2 high
    // player standing at 1 are.
    o.extraRoots = R"(, {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
            "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
        {"name": "Bob", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "Headbobber", "footsteps": ["audio/step1.wav", "audio/step2.wav"]}]})";
    LoadLevel(o);
    Frames(20);  // settle on the floor
    // This is the shared stick state, held by reference. A value written to it stays until the
    // next write, so the player keeps walking from one check to the next.
    auto& move = world().Service<FpsInputState>().move;
    // Counts only the steps logged during the given frames. At 0.18 rad a frame a cycle takes 34.9
    // frames, so 70 frames hold two.
    auto steps = [&](int frames) {
        const int before = logs().Count("F steps");
        Frames(frames);
        return logs().Count("F steps") - before;
    };
    EXPECT_EQ(steps(70), 0) << "standing still";
    move = {0, 1};
    EXPECT_EQ(steps(70), 2) << "one step about every 35 frames";
    move = {0.5f, 0};
    EXPECT_EQ(steps(70), 2) << "sideways too";
    // The stick is still pushed sideways, so the missing steps come from the stopped time alone.
    world().SetTimeScale(0);
    EXPECT_EQ(steps(70), 0) << "paused";
    world().SetTimeScale(1);
    // Time runs again and the stick is still pushed, which leaves the death as the reason for the
    // silence. The damage of 1000 is far above the health of 100.
    Comp<PlayerDamageHandler>("/Player").Damage(1000);
    EXPECT_EQ(steps(70), 0) << "dead";
}

}  // namespace
}  // namespace ss
