// The player's side of a fight in the game's own levels: auto-fire on hand-placed enemies, the
// reload's steps, tracers from a press, and the headshot logo's time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/crosshair.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/enemies/boss_ai_script.h"
#include "game/enemies/soldier.h"
#include "game/player/level_manager_script.h"
#include "game/player/tracer_script.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

class LevelCombatTest : public GameWorldFixture {
protected:
    // Enters a level of environment 1 as from the menu and waits for the player to take over.
    void Enter(int level) {
        EnterLevel(level);
        UntilPlayerHasControl();
        Comp<PlayerDamageHandler>("/Player").health = 1e6f;  // the enemies may shoot
    }
    void Face(float pitch, float yaw) { Comp<FpsCamera>("/Player/Camera").SetViewAngles(pitch, yaw); }
    SilentAudioBackend& Backend() {
        return dynamic_cast<SilentAudioBackend&>(world().GetService<AudioSystem>()->backend());
    }
};

TEST_F(LevelCombatTest, AutoFireTakesAimAtHandPlacedGuardsAndTheWalkingBoss) {
    Enter(10);  // a boss level with guards
    GameObject* guards = world().Find("/LevelPlacementManager/Level_10/Guards");
    ASSERT_NE(guards, nullptr);
    guards->SetActive(true);
    Frames(1);
    LevelManagerScript::instance.Get()->SwitchToAutoFire();
    std::vector<GameObject*> enemies;
    if (auto* s = world().FindObjectOfType<Soldier>()) enemies.push_back(&s->gameObject());
    if (auto* b = world().FindObjectOfType<BossAIScript>()) enemies.push_back(&b->gameObject());
    ASSERT_EQ(enemies.size(), 2u);
    for (GameObject* enemy : enemies) {
        SCOPED_TRACE(enemy->name);
        // Stand 4 m from it, looking at it.
        Vector3 at = enemy->transform().position();
        Obj("/Player").transform().SetPosition({at.x, 1.0f, at.z - 4});
        Face(0, 0);
        Frames(1);
        EXPECT_TRUE(Comp<Crosshair>("/Player/Camera").tracking());
        EXPECT_EQ(Comp<Crosshair>("/Player/Camera").target(), enemy);
        EXPECT_TRUE(FpsInput::Instance.Get()->fire) << "auto-fire shoots at it";
        enemy->SetActive(false);
    }
}

TEST_F(LevelCombatTest, AReloadSoundsItsStepsAsItRuns) {
    Enter(2);
    auto& hands = Comp<WeaponHandler>("/Player");
    for (int i = 0; i < 60 && !hands.currentWeapon(); ++i) Frames(1);
    Frames(30);
    Weapon* gun = hands.currentWeapon();  // the rifle a fresh profile carries
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->reloadAnimation, "reload_" + gun->gameObject().name);
    gun->ammo = 0;
    const double start = world().time().time;
    ASSERT_TRUE(gun->StartReload());
    std::vector<std::pair<std::string, double>> steps;
    int seen = Backend().starts();
    while (gun->reloading() && world().time().time - start < 5) {
        Frames(1);
        if (Backend().starts() == seen) continue;
        seen = Backend().starts();
        for (const auto& [id, voice] : Backend().voices())
            if (voice.offset == 0 && (voice.clip->name() == "reload" || voice.clip->name() == "empty_click" ||
                                      voice.clip->name() == "hit_marker"))
                if (steps.empty() || steps.back().second != world().time().time)
                    steps.emplace_back(voice.clip->name(), world().time().time - start);
    }
    std::vector<std::string> names;
    for (const auto& s : steps) names.push_back(s.first);
    EXPECT_EQ(names,
              (std::vector<std::string>{"reload", "empty_click", "reload", "empty_click", "hit_marker"}));
    ASSERT_EQ(steps.size(), 5u);
    // The steps spread over the reload's game time, the last just before the gun is ready.
    EXPECT_NEAR(steps.front().second, 0.1 * gun->reloadTime, 0.05);
    EXPECT_NEAR(steps.back().second, 0.9 * gun->reloadTime, 0.05);
    EXPECT_EQ(gun->ammo, gun->magazine);
}

TEST_F(LevelCombatTest, APressOfTheFirstFingerOrTheMouseMakesOneTracerAlongTheAimAndMenuClicksNone) {
    Enter(2);
    auto tracers = [&] { return world().FindObjectsOfType<TracerScript>(); };
    auto& ui = *world().GetService<UiSystem>();
    Face(0, 90);  // along +x
    Frames(2);
    const Vector3 aim = Obj("/Player/Camera").transform().forward();
    ASSERT_GT(aim.x, 0.99f);
    ASSERT_EQ(tracers().size(), 0u);

    ui.PointerDown(1, {1300, 800});  // a platform whose fingers count from 1
    Frames(1);
    ASSERT_EQ(tracers().size(), 1u);
    Vector3 v = tracers().front()->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(Vector3::Dot(v.normalized(), aim), 0.999f) << "the tracer flies where the weapon aims";
    ui.PointerDown(2, {1400, 800});  // a second finger is not the primary pointer
    Frames(1);
    EXPECT_EQ(tracers().size(), 1u);
    ui.PointerUp(2, {1400, 800});
    ui.PointerUp(1, {1300, 800});
    Frames(1);

    world().Service<FpsInputState>().primaryPressed = true;  // the mouse's fire button in the level
    Frames(1);
    EXPECT_EQ(tracers().size(), 2u);

    Obj("/MainCanvas/MissionComplete").SetActive(true);  // an end screen, over the running game
    Frames(1);
    ui.Tap({960, 300});
    Frames(2);
    EXPECT_EQ(tracers().size(), 2u) << "clicks on the mission-complete screen make none";
    Obj("/MainCanvas/MissionComplete").SetActive(false);
    Frames(1);
    ui.Tap({1300, 800});
    Frames(1);
    EXPECT_EQ(tracers().size(), 3u);

    LevelManagerScript::instance.Get()->RevertTime();  // the pause panel is open
    Frames(1);
    ui.Tap({960, 300});
    Frames(2);
    EXPECT_EQ(tracers().size(), 3u) << "clicks on the pause panel make none";
}

TEST_F(LevelCombatTest, TheHeadshotLogoStaysItsWholeTime) {
    Enter(2);
    LevelManagerScript& manager = *LevelManagerScript::instance.Get();
    GameObject& logo = Obj("/MainCanvas/HeadshotLogo");
    manager.Headshot();
    EXPECT_TRUE(logo.activeSelf());
    Seconds(0.77);
    EXPECT_TRUE(logo.activeSelf()) << "still showing at 0.77 s";
    const int starts = Backend().starts();
    manager.Headshot();
    EXPECT_EQ(Backend().starts(), starts) << "a headshot while it shows plays nothing";
    Seconds(0.05);
    EXPECT_FALSE(logo.activeSelf()) << "gone at 0.8 s";
}

}  // namespace
}  // namespace ss::test
