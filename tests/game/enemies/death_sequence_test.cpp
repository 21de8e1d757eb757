/*
 * Follows an enemy's death from the shot or damage that causes it to what the level does about it.
 * The scene holds a player with a gun, the sound and level managers, two enemies spawned far
 * behind the player and, where a test wants one, a hand-placed agent in the line of fire. Damage
 * arrives either through a real shot along the camera's view or directly through ApplyDamage. The
 * steps that follow run within that call, while removing the body takes until the next frame, so
 * many checks are made before a frame passes. Order is read from the log lines and from the number
 * of sounds started.
 */
#include <gtest/gtest.h>

#include "enemies_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "framework/ai/ai_gun.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/weapon.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/floating_text.h"
#include "game/level/level_handler.h"
#include "game/level/level_placement_manager.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/player/voice_over_handler.h"
#include "game/profile/profile_keys.h"

namespace ss::test::enemies {
namespace {

// An AI agent as the level's templates build one: a gun that falls at death, a body hit box and a
// head. `eyeLevel` puts the head (or with "body" the chest) at the player's eye height, 1.7.
std::string Agent(const std::string& name, Vector3 at, const std::string& eyeLevel, float health = 10,
                  const std::string& extra = "") {
    // The eye is at 1.7 and shots go straight ahead. With "body" the chest box spans 1.4 to 2.0
    // and the head starts at 2.2, so the chest is struck. Otherwise the head spans 1.5 to 1.9 and
    // the chest ends at 1.3, so the head is struck.
    float chest = eyeLevel == "body" ? 1.7f : 1.0f;
    float head = eyeLevel == "body" ? 2.4f : 1.7f;
    // `extra` is placed straight after the last component, so it needs a leading comma.
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + Vec(at) +
           R"(}, "components": [
        {"type": "NavMeshAgent", "speed": 0}, {"type": "AiHealth", "health": )" +
           std::to_string(health) + R"(}, {"type": "AiBehaviour", "dodgeChance": 0},
        {"type": "EnemyController", "enemyWeapon": "./Gun", "Weapon": "./Gun", "Enemy": "./Model", "EnemyMesh": "./Model/Body"},
        {"type": "Probe"})" +
           extra + R"(],
      "children": [
        {"name": "Model", "children": [{"name": "Hips"}, {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]}]},
        {"name": "Gun", "layer": 9, "transform": {"position": [0.4, 1.2, 0.3]}, "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.1, 0.1, 0.5], "enabled": false}]},
        {"name": "Chest", "tag": "HitBox", "layer": 25, "transform": {"position": [0, )" +
           std::to_string(chest) + R"(, 0]},
         "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.4]}, {"type": "AiHitBox"}]},
        {"name": "Head", "tag": "Head", "layer": 25, "transform": {"position": [0, )" +
           std::to_string(head) + R"(, 0]},
         "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "AiHitBox"}]}]})";
}

// Zero spread sends the bullet exactly along the view, which the hit-box heights of Agent rely on.
// A damage of 1 can't kill an agent with 10 health unless the head bonus applies.
constexpr const char* kPistol =
    R"({"name": "2Pistol", "components": [{"type": "Weapon", "damage": 1, "spread": 0,
    "bloodEffect": "/Templates/BloodSplash"}]})";
// One pellet of 50 is already more than the usual health of 10, so the other five strike an agent
// that is dying.
constexpr const char* kShotgun =
    R"({"name": "3Shotgun", "components": [{"type": "Weapon", "damage": 50, "pellets": 6,
    "spread": 0, "bloodEffect": "/Templates/BloodSplash"}]})";

// A level scene with the player at the origin looking along +Z, the level's two spawned enemies
// far behind it, and hand-placed agents (`agents`, with a leading comma) in the level, which the
// level placement renames "Level_1".
class DeathSequenceTest : public EnemiesFixture {
protected:
    void Load(const std::string& agents = "", const std::string& weapon = kPistol) {
        // The chosen level and the sound setting are stored before the load, so components that
        // read them on starting find them in place.
        world().prefs().SetInt(keys::ClickedLevel, 1);
        world().prefs().SetInt(keys::isSound, 1);
        // Long pop-ups, so every number of a test can still be read at its end.
        std::string popup =
            Controller("popup", R"({"layers": [{"states": [{"name": "Pop", "clip": {"length": 60}}]}]})");
        LoadScene(Scene(
            {Floor(),
             R"({"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder", "selectedEnvID": 1, "selectedLevelID": 1}]})",
             R"({"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 1, 0]}, "components": [
                {"type": "CharacterController", "radius": 0.4, "height": 2}, {"type": "PlayerEventHandler"},
                {"type": "FpsInput"}, {"type": "WeaponHandler"}, {"type": "FpsController"},
                {"type": "PlayerDamageHandler", "BloodScreen": "/Hud/Blood"}],
              "children": [{"name": "Camera", "transform": {"position": [0, 0.7, 0]},
                            "components": [{"type": "FpsCamera"}, {"type": "Camera"}], "children": [)" +
                 weapon + "]}]}",
             R"({"name": "LevelManager", "tag": "LevelManager", "components": [
                {"type": "AudioSource", "playOnAwake": false},
                {"type": "LevelManagerScript", "source": ".", "headshot": "/Hud/Headshot",
                 "weaponPickUp": "/PickHolder/PickUp", "weaponPickHolder": "/PickHolder"}]})",
             R"({"name": "PickHolder", "children": [{"name": "PickUp", "active": false}]})",
             R"({"name": "VoiceOver", "components": [{"type": "AudioSource", "playOnAwake": false},
                {"type": "VoiceOverHandler"}]})",
             R"({"name": "SoundManager", "tag": "GP_SoundManager", "components": [
                {"type": "AudioSource", "playOnAwake": false}, {"type": "GamePlaySoundHandler", "otherSource": "."}]})",
             R"({"name": "Hud", "tag": "MainCanvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Blood", "active": false, "components": [{"type": "Probe"}]},
                {"name": "Headshot", "active": false}]})",
             R"({"name": "Texts", "components": [{"type": "FloatingTextController", "popupText": "/Templates/Popup"}]})",
             R"({"name": "Templates", "active": false, "children": [
                {"name": "Popup", "components": [{"type": "Animator", "controller": ")" +
                 popup + R"("},
                    {"type": "Text"}, {"type": "FloatingText", "animator": "."}]},
                {"name": "BloodSplash"},
                )" +
                 Agent("Goon", {}, "head") + "]}",
             R"({"name": "MissionComplete", "active": false})",
             R"({"name": "Levels", "tag": "LevelPlacementManager", "components": [{"type": "LevelPlacementManager",
                "bombInLevel": [0], "goons": ["/Templates/Goon"], "goonBodyMaterials": [{"color": [1, 0, 0]}],
                "missionCompleteScreenObject": "/MissionComplete"}],
              "children": [{"name": "L1", "active": false,
                "components": [{"type": "LevelHandler", "Player": "/Player", "playerPos": "./Start"}],
                "children": [{"name": "Start", "transform": {"position": [0, 1, 0]}},
                    {"name": "EnemiesPos", "children": [
                        {"name": "P1", "transform": {"position": [-12, 0, -20]}, "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]},
                        {"name": "P2", "transform": {"position": [12, 0, -20]}, "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]}]})" +
                 agents + "]}]}"}));
        // The clips are assigned after the load. The gunshot, the voice-over and the cry are
        // separate objects, so Sounding can tell them apart.
        LevelManager().headshotSoundEffect = Clip();
        LevelManager().fireEffects = {fireClip};
        Comp<VoiceOverHandler>("/VoiceOver").voiceOvers = {voiceClip};
        Comp<GamePlaySoundHandler>("/SoundManager").deathClip = {cryClip};
        Frames(3);
        // The level needs the frames above to spawn its two enemies. A failed ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_EQ(Handler().SpawnEnemies.size(), 2u);
        // Tests compare against this starting number, so they don't depend on how many enemies the
        // level has in all.
        startEnemies = Lpm().remainingEnemy;
    }
    // Voices of `clip` sounding now.
    int Sounding(const AssetRef<AudioClip>& clip) {
        int n = 0;
        for (const auto& [id, voice] : audio().voices()) n += voice.clip == clip.shared();
        return n;
    }

    LevelPlacementManager& Lpm() { return Comp<LevelPlacementManager>("/Levels"); }
    // Goes through the handler's static instance, so it can be used only after Load has brought a
    // level up.
    LevelHandler& Handler() { return *LevelHandler::instance.Get(); }
    LevelManagerScript& LevelManager() { return Comp<LevelManagerScript>("/LevelManager"); }
    // The list shrinks after a death, so an index may stand for another enemy later on. Keep a Ref
    // to the object if it is needed across frames.
    GameObject& Spawned(size_t i) { return *Handler().SpawnEnemies.at(i); }
    // One shot of the held weapon now, between frames, so a killed agent can still be looked at:
    // it goes at the end of the next frame.
    void Shoot(const std::string& weapon = "2Pistol") {
        // The wait lets frames pass, but the shot after it doesn't, so its effects can be checked
        // before the body is removed.
        Seconds(0.5);  // ready to fire again
        ASSERT_TRUE(Comp<Weapon>("/Player/Camera/" + weapon).TryFire());
    }
    std::vector<FloatingText*> Texts() { return world().FindObjectsOfType<FloatingText>(); }
    static int Number(FloatingText& t) { return std::stoi(t.GetComponent<Text>()->text); }
    int BloodCopies() {
        int n = 0;
        // Only copies without a parent are counted, which leaves out the template under
        // /Templates.
        world().ForEachObject([&](GameObject& o) { n += o.name == "BloodSplash" && o.parent() == nullptr; });
        return n;
    }

    int startEnemies = 0;
    AssetRef<AudioClip> fireClip = Clip(), voiceClip = Clip(3), cryClip = Clip();
};

TEST_F(DeathSequenceTest, AHeadHitKillsATenHealthAgentWithOneBulletAndShowsAHeadshot) {
    Load(", " + Agent("Target", {0, 0, 6}, "head"));
    AiHealth& target = Comp<AiHealth>("/Levels/Level_1/Target");
    Shoot();
    // The health is not held at zero: 10 - 1 * 100 = -90.
    EXPECT_FLOAT_EQ(target.health, 10 - 100) << "the pistol's 1 became 100";
    EXPECT_FALSE(target.enabled());
    // A hand-placed agent counts towards the level's remaining enemies in the same way as a
    // spawned one.
    EXPECT_EQ(Lpm().remainingEnemy, startEnemies - 1);
    EXPECT_TRUE(Obj("/Hud/Headshot").activeSelf()) << "the headshot logo";
    EXPECT_FALSE(Obj("/Levels/Level_1/Target/Head").GetComponent<Collider>()->enabled())
        << "a head is hit once";
    ASSERT_EQ(Texts().size(), 1u);
    // A head hit shows a number from 500 to 999, well apart from the 30 to 249 of a body hit, so
    // the range tells which box was struck.
    EXPECT_GE(Number(*Texts()[0]), 500);
    EXPECT_LE(Number(*Texts()[0]), 999);
    EXPECT_TRUE(HasLine("TAG : Head"));
    EXPECT_EQ(BloodCopies(), 0);
}

TEST_F(DeathSequenceTest, ABodyHitShowsThirtyTo249WhateverTheDamageAndBleedsAtTheHitPoint) {
    // The health is high enough for the agent to survive all thirty shots, which take 54010 points
    // in total.
    Load(", " + Agent("Tough", {0, 0, 6}, "body", 1e6f));
    Weapon& pistol = Comp<Weapon>("/Player/Camera/2Pistol");
    for (float damage : {1.0f, 400.0f, 5000.0f})
        for (int shot = 0; shot < 10; ++shot) {
            pistol.damage = damage;
            Shoot();
        }
    // All thirty numbers are still there because the pop-up clip lasts 60 s, while the shots take
    // about 15 s at half a second each.
    ASSERT_EQ(Texts().size(), 30u);
    for (FloatingText* t : Texts()) {
        EXPECT_GE(Number(*t), 30);
        EXPECT_LE(Number(*t), 249);
    }
    EXPECT_FLOAT_EQ(Comp<AiHealth>("/Levels/Level_1/Tough").health, 1e6f - 10 * (1 + 400 + 5000));
    EXPECT_FALSE(Obj("/Hud/Headshot").activeSelf());
    EXPECT_EQ(LinesOf("BloodEffect"), 30);
    EXPECT_EQ(BloodCopies(), 30);
    world().ForEachObject([&](GameObject& o) {
        if (o.name != "BloodSplash" || o.parent()) return;
        // The chest box is 0.4 deep and centred at z = 6, so its near face is at 5.8. The height
        // is that of the eye, since the shot travels level.
        EXPECT_NEAR(o.transform().position().z, 5.8f, 1e-3f) << "on the chest's face";
        EXPECT_NEAR(o.transform().position().y, 1.7f, 1e-3f);
        EXPECT_EQ(o.transform().rotation(), Quaternion::identity());
    });
}

TEST_F(DeathSequenceTest, TheDeathCheckRunsItsStepsInOrder) {
    Load();
    GameObject& goon = Spawned(0);
    AiHealth& receiver = *goon.GetComponent<AiHealth>();
    // Each log line with the sounds started by then: the voice-over and the cry are sounds.
    std::vector<std::pair<std::string, int>> journal;
    int base = audio().starts();
    // The sink runs as each line is written, so storing the sound count with it shows which sounds
    // came before which line.
    int sink = world().log().AddSink(
        [&](const LogLine& l) { journal.emplace_back(l.text, audio().starts() - base); });
    // The whole chain runs inside this call, which is why the sink can be removed directly after
    // it.
    receiver.ApplyDamage(1000);
    world().log().RemoveSink(sink);
    auto soundsAt = [&](const std::string& line) {
        for (const auto& [text, sounds] : journal)
            if (text == line) return sounds;
        // A missing line fails the test, and the -1 returned matches none of the expected counts.
        ADD_FAILURE() << "no line " << line;
        return -1;
    };
    EXPECT_EQ(soundsAt("Enemy Exploded!"), 1) << "after the voice-over, before the cry";
    EXPECT_EQ(soundsAt("test: death message"), 2) << "the kill step after the cry";
    EXPECT_EQ(Sounding(voiceClip), 1);
    EXPECT_EQ(Sounding(cryClip), 1);
    // Both lines come from the one ApplyDamage call, so their positions in the log give the order
    // of the steps.
    EXPECT_LT(LineOf("test: death message"), LineOf("removed")) << "the receiver goes off last";
    EXPECT_TRUE(receiver.isOnce);
    EXPECT_TRUE(goon.GetComponent<EnemyController>()->isOnce);
    EXPECT_TRUE(Obj("/PickHolder/PickUp").activeSelf()) << "the pick-up after the death check";
}

TEST_F(DeathSequenceTest, TwoDeathsInOneFrameCountTwiceDropTwoGunsAndPlaceOnePickUp) {
    Load();
    // Refs are taken before the deaths, because they turn false when their objects are destroyed
    // and the checks after the frame depend on that.
    Ref<GameObject> first = &Spawned(0);
    Ref<GameObject> second = &Spawned(1);
    // The guns are looked up while they still hang on their owners; a path through a destroyed
    // body would no longer lead to them.
    Ref<GameObject> guns[] = {&Obj(first->path() + "/Gun"), &Obj(second->path() + "/Gun")};
    Vector3 firstPlace = first->transform().position();
    first->GetComponent<AiHealth>()->ApplyDamage(1000);
    // No frame separates the two deaths, so the second one meets the level just as the first left
    // it.
    second->GetComponent<AiHealth>()->ApplyDamage(1000);
    EXPECT_EQ(Lpm().remainingEnemy, startEnemies - 2);
    EXPECT_TRUE(Obj("/PickHolder/PickUp").activeSelf());
    EXPECT_EQ(Obj("/PickHolder").transform().position(), firstPlace) << "the second death did not move it";
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    for (const Ref<GameObject>& gun : guns) {
        ASSERT_TRUE(gun) << "the dropped guns outlive their bodies";
        // A gun starts out kinematic and held in place. Clearing that flag at death hands it over
        // to physics, so it falls.
        EXPECT_FALSE(gun->GetComponent<Rigidbody>()->isKinematic());
    }
    EXPECT_EQ(LinesOf("Enemy Exploded!"), 2);
}

TEST_F(DeathSequenceTest, TheLastCountedDeathCompletesTheEnemySideAndBringsNoReplacement) {
    Load();
    ASSERT_GT(Handler().CurrentEnemiesCounter, 0) << "quota is left that a replacement could use";
    // Lowered by hand so that the next death is the last one counted, although a second enemy is
    // still alive.
    Lpm().remainingEnemy = 1;
    Ref<GameObject> last = &Spawned(0);
    last->GetComponent<AiHealth>()->ApplyDamage(1000);
    EXPECT_EQ(Lpm().remainingEnemy, 0);
    Frames(1);
    EXPECT_FALSE(last);
    // One of the two entries is gone and none was added, although the quota checked above would
    // have allowed it.
    EXPECT_EQ(Handler().SpawnEnemies.size(), 1u);
    // The completion screen comes with a delay, and 7.1 s is long enough for it to have appeared.
    Seconds(7.1);
    EXPECT_TRUE(Obj("/MissionComplete").activeSelf());
}

TEST_F(DeathSequenceTest, AShotgunBlastIntoADyingAgentCountsOneDeath) {
    Load(", " + Agent("Target", {0, 0, 6}, "body"), kShotgun);
    Shoot("3Shotgun");
    // Pellets that strike after the fatal one still show their numbers, but the counters below
    // must move only once.
    EXPECT_EQ(Texts().size(), 6u) << "every pellet struck the chest";
    EXPECT_EQ(Lpm().remainingEnemy, startEnemies - 1);
    EXPECT_EQ(LinesOf("test: death message"), 1);
    EXPECT_EQ(LinesOf("Enemy Exploded!"), 1);
    EXPECT_EQ(LinesOf("removed"), 1);
    EXPECT_EQ(Handler().SpawnEnemies.size(), 2u) << "a hand-placed agent is not in the list";
}

TEST_F(DeathSequenceTest, ALevelWithoutItsSoundVoiceAndLevelManagersStillCountsEveryDeath) {
    Load();
    // The three managers are removed after the level has started, so the death steps have to find
    // them missing at the time of the death.
    for (const char* missing : {"/SoundManager", "/VoiceOver", "/LevelManager"})
        world().Destroy(&Obj(missing));
    Frames(1);
    for (size_t i = 0; i < 2; ++i) Spawned(i).GetComponent<AiHealth>()->ApplyDamage(1000);
    EXPECT_EQ(Lpm().remainingEnemy, startEnemies - 2);
    EXPECT_EQ(LinesOf("Enemy Exploded!"), 2);
    EXPECT_EQ(LinesOf("removed"), 2);
    // Two enemies died and the message appears once, so the report must not be repeated at each
    // death.
    EXPECT_EQ(logs().Count("the level has no VoiceOverHandler"), 1) << "reported once";
    EXPECT_EQ(logs().Count("the level has no LevelManagerScript for the weapon pick-up"), 1);
    EXPECT_EQ(logs().Count("GP_SoundManager"), 0) << "a level may go without a death cry";
}

TEST_F(DeathSequenceTest, AnEnemyShotSoundsThroughTheLevelManagerOnlyWithAShotSound) {
    Load(", " + Agent("Gunner", {0, 0, 6}, "head", 10, R"(, {"type": "AiGun", "accuracy": 0})"));
    AiGun& gun = Comp<AiGun>("/Levels/Level_1/Gunner");
    // Firing is started and the shots are made by direct calls, so the agent's own behaviour
    // doesn't decide how many there are.
    gun.StartFiring(Obj("/Player"));
    gun.Shoot();
    EXPECT_EQ(Sounding(fireClip), 0);
    // The gun's own clip acts as a switch here: without one the level's gunshot stays silent, and
    // with one it sounds for each shot.
    gun.shotSound = Clip();
    gun.Shoot();
    gun.Shoot();
    EXPECT_EQ(Sounding(fireClip), 2) << "one gunshot of the level's for each";
}

// Hits come at 0 and 0.5 s. The overlay must still show at 0.95 s and go off at 1.0 s, the end of
// the first hit's wait. The second hit's wait ends at 1.5 s and finds the overlay already off.
TEST_F(DeathSequenceTest, TheBloodOverlayGoesOffOneSecondAfterTheFirstOfTwoHits) {
    Load();
    Probe& blood = Comp<Probe>("/Hud/Blood");
    auto hit = [&] { Obj("/Player").SendMessage("Damage", 1.0f); };
    hit();
    double first = world().time().time;
    EXPECT_TRUE(Obj("/Hud/Blood").activeSelf());
    EXPECT_EQ(LinesOf("Im At Player"), 1);
    Seconds(0.5);
    hit();
    Seconds(0.45);
    EXPECT_TRUE(Obj("/Hud/Blood").activeSelf());
    while (Obj("/Hud/Blood").activeSelf()) Frames(1);
    // The switch-off falls on a frame, not on the exact second, so a frame and a half of tolerance
    // is allowed.
    EXPECT_NEAR(blood.disabledAt - first, 1.0, 1.5 * dt)
        << "off a second after the first hit, not the second";
    Seconds(1);
    EXPECT_FALSE(Obj("/Hud/Blood").activeSelf()) << "the second switch-off finds it off";
    // Shows that the late second switch-off left nothing behind that would keep a new hit from
    // showing the overlay.
    hit();
    EXPECT_TRUE(Obj("/Hud/Blood").activeSelf()) << "only a further hit shows it again";
}

}  // namespace
}  // namespace ss::test::enemies
