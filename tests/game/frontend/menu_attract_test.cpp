/*
 * Plays the menu's attract scene, its way-point walk, its sounds and its tutorial hint in a test
 * world and checks what they leave behind. Scenes come from the JSON strings here or, for the
 * sound setting and the hint, from the full menu that MenuFixture builds. A test loads a scene,
 * moves an object or calls a component, lets frames or seconds pass, then reads flags, clips and
 * log lines. Log counts add up over a test, so the expected numbers grow from step to step. The
 * waits are tuned to the delays under test, so changing one can move a later check to the wrong
 * side of a limit.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/mask.h"
#include "framework/fx/mesh_fracture.h"
#include "game/frontend/disable_obj_on_disable_mm.h"
#include "game/frontend/menu_fixture.h"
#include "game/frontend/mm_enemy_handler_script.h"
#include "game/frontend/mm_player_animation_triggerer.h"
#include "game/frontend/mm_screen_anim_sound_handler.h"
#include "game/frontend/mm_weapon_sound_handler_script.h"
#include "game/frontend/player_movement_in_mm_script.h"

namespace ss {
namespace {

// The Animators in the attract scene share this controller. Both transitions start from Any and
// depend on a trigger, so a switch works from whichever state is current. No transition uses
// isFire; the tests read that bool back directly as the sign that the enemy is firing.
constexpr const char* kController = R"({
    "parameters": [{"name": "isFire", "type": "bool"}, {"name": "isGatling", "type": "trigger"},
                   {"name": "isHMG", "type": "trigger"}],
    "layers": [{"name": "Base", "states": [
        {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true}},
        {"name": "Gatling", "clip": {"name": "gatling", "length": 1, "loop": true}},
        {"name": "Hmg", "clip": {"name": "hmg", "length": 1, "loop": true}}],
     "transitions": [
        {"from": "Any", "to": "Gatling", "conditions": [{"parameter": "isGatling", "mode": "if"}]},
        {"from": "Any", "to": "Hmg", "conditions": [{"parameter": "isHMG", "mode": "if"}]}]}]})";

// The attract scene: a walker on a floor, the soldier's body (moved by hand into the volumes), the
// four kinds of volume in a row along x, a prop, the enemy and the weapon on show.
constexpr const char* kAttract = R"({"objects": [
    {"name": "Ground", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "transform": {"position": [0, -0.5, -30]}, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]},
    {"name": "Walker", "transform": {"position": [0, 0, -30]}, "components": [{"type": "NavMeshAgent"}]},
    {"name": "Soldier", "tag": "MMPlayer", "transform": {"position": [0, 0, 20]}, "components": [
        {"type": "BoxCollider", "size": [1, 2, 1]},
        {"type": "Animation", "playAutomatically": false, "clips": [
            {"name": "Idle", "length": 1}, {"name": "Fire", "length": 0.5}, {"name": "Reload", "length": 1}]},
        {"type": "AudioSource", "playOnAwake": false}, {"type": "MMWeaponSoundHandlerScript"}],
     "children": [{"name": "Muzzle", "active": false}]},
    {"name": "Crate", "transform": {"position": [0, 0, 40]}, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Barrel", "transform": {"position": [100, 0, 0]}, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Enemy", "transform": {"position": [40, 0, 10]}, "components": [
        {"type": "Animator", "controller": "controllers/menu.json"},
        {"type": "MMEnemyHandlerScript", "enemyMuzzle": "./Muzzle", "targetObj": "/Soldier"}],
     "children": [{"name": "Muzzle", "active": false}]},
    {"name": "Show", "components": [{"type": "Animator", "controller": "controllers/menu.json"}],
     "children": [{"name": "Gatling", "active": false}, {"name": "Hmg"}]},
    {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "MMSoundHandler"}]},
    {"name": "Screen", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "MMScreenAnimSoundHandler"},
        {"type": "DisableObjOnDisableMM", "obj": "/Screen2"}]},
    {"name": "Screen2", "active": false},
    {"name": "Volumes", "children": [
        {"name": "Switcher", "transform": {"position": [10, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "MMPlayerAnimationTriggerer", "isWeaponSwitcher": true, "isGatling": true,
             "isObjEnableOnSwitcher": ["/Show/Gatling"], "isObjDisableOnSwitcher": ["/Show/Hmg"], "mAnimator": "/Show#Animator"}]},
        {"name": "Reload", "transform": {"position": [20, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "MMPlayerAnimationTriggerer", "isReoad": true, "animationList": ["Idle", "Fire", "Reload"],
             "anim": "/Soldier#Animation", "weaponMuzzle": "/Soldier/Muzzle", "agent": "/Walker#NavMeshAgent", "isStopPlayer": true}]},
        {"name": "Idle", "transform": {"position": [30, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "MMPlayerAnimationTriggerer", "isIdle": true, "animationList": ["Idle", "Fire", "Reload"],
             "anim": "/Soldier#Animation", "weaponMuzzle": "/Soldier/Muzzle", "agent": "/Walker#NavMeshAgent"}]},
        {"name": "Fire", "transform": {"position": [40, 0, 0]}, "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "MMPlayerAnimationTriggerer", "isFire": true, "animationList": ["Idle", "Fire", "Reload"],
             "anim": "/Soldier#Animation", "weaponMuzzle": "/Soldier/Muzzle", "agent": "/Walker#NavMeshAgent",
             "isStopPlayer": true, "isObjExplodeOnFire": true, "time": 2, "ExplodeableObj": "/Barrel", "MMEnemy": "/Enemy"}]}]}
]})";

// Tests built on kAttract. Its volumes stand 10 apart along x at z = 0, while the soldier waits at
// z = 20, so nothing touches a volume until a test moves it there.
class MenuAttractTest : public test::MenuFixture {
protected:
    // Written in the constructor so that the file exists before a test loads kAttract, whose
    // Animators name this path.
    MenuAttractTest() { content.Write("controllers/menu.json", kController); }

    void LoadAttract() {
        LoadScene(kAttract);
        // One frame runs before the first check or move, so each test begins from a scene that is
        // already running.
        Frames(1);
    }
    // The soldier walks into a volume (or anything at x) and out of it again.
    void Visit(GameObject& who, float x) {
        // Taken as a copy before the move, because the object has to return to exactly this place.
        Vector3 away = who.transform().position();
        // The soldier's box is 1 wide and a volume 2 wide, so they touch only within 0.5 + 1 = 1.5
        // of each other along x. With centres 10 apart, a visit to x = 20 cannot also touch the
        // volumes at 10 or 30.
        who.transform().SetPosition({x, 0, 0});
        // The object stays for whole frames so that the contact is noticed, and the frames after
        // the return let the volume see it leave. Without that second wait, a following visit
        // could look like one unbroken contact.
        Frames(2);
        who.transform().SetPosition(away);
        Frames(2);
    }
    void Visit(float x) { Visit(Obj("/Soldier"), x); }
    // Counts how often an action volume accepted the soldier, by its log line. Acts("Reload")
    // looks for "/Volumes/Reload: the menu soldier entered", so renaming a volume in the scene or
    // rewording the message makes the count 0.
    int Acts(const char* volume) {
        return logs().Count(std::string("/Volumes/") + volume + ": the menu soldier entered");
    }
    // Weapon switches are counted by a bare word that carries no volume name. This works because
    // the scene holds a single switcher; any other log line with the same word would be counted
    // too.
    int Switches() { return logs().Count("working"); }
    NavMeshAgent& Walker() { return Comp<NavMeshAgent>("/Walker"); }
    Animation& SoldierClips() { return Comp<Animation>("/Soldier"); }
};

// Three rounds of visits, at about 0, 10 and 21 seconds, separate the volumes that arm themselves
// again from the idle one, which acts a single time.
TEST_F(MenuAttractTest, SwitcherAndReloadVolumesIgnoreContactsForTwentySecondsAndIdleOnesFireOnce) {
    LoadAttract();
    Visit(10);
    EXPECT_EQ(Switches(), 1);
    EXPECT_TRUE(Shown("/Show/Gatling"));
    EXPECT_FALSE(Shown("/Show/Hmg"));
    Frames(1);
    // The switcher has isGatling set and points at this Animator, so its contact must fire the
    // trigger that leads to the Gatling state as well as swap the two shown objects.
    EXPECT_TRUE(Comp<Animator>("/Show").GetCurrentAnimatorStateInfo(0).IsName("Gatling"));
    Visit(20);
    EXPECT_EQ(Acts("Reload"), 1);
    EXPECT_TRUE(SoldierClips().IsPlaying("Reload"));
    // The Reload volume sets isStopPlayer and names the walker as its agent, so the agent is
    // halted although it is the soldier's body that made the contact.
    EXPECT_TRUE(Walker().isStopped());
    Visit(30);
    EXPECT_EQ(Acts("Idle"), 1);
    EXPECT_TRUE(SoldierClips().IsPlaying("Idle"));

    Seconds(10);
    // These contacts come about 10 s after the first ones, inside the 20 s wait, so none of the
    // counts may move.
    for (float x : {10.0f, 20.0f, 30.0f}) Visit(x);
    EXPECT_EQ(Switches(), 1);
    EXPECT_EQ(Acts("Reload"), 1);
    EXPECT_EQ(Acts("Idle"), 1);

    Seconds(11);  // past 20 s since each fired
    // The ignored contacts at 10 s must not restart the wait. If they did, it would last until
    // about 30 s, and this round at about 21 s would leave the counts at 1 instead of 2.
    for (float x : {10.0f, 20.0f, 30.0f}) Visit(x);
    EXPECT_EQ(Switches(), 2);
    EXPECT_EQ(Acts("Reload"), 2);
    EXPECT_EQ(Acts("Idle"), 1);  // never re-armed
}

// Follows one fire volume through its whole cycle: the contact, the explosion after `time`, the
// wait while the prop is broken, and the second firing once it is back.
TEST_F(MenuAttractTest, AFireVolumeBlowsUpItsPropAndWaitsUntilThePropIsBack) {
    LoadAttract();
    Visit(40);
    EXPECT_EQ(Acts("Fire"), 1);
    EXPECT_TRUE(SoldierClips().IsPlaying("Fire"));
    EXPECT_TRUE(Shown("/Soldier/Muzzle"));
    EXPECT_TRUE(Walker().isStopped());
    EXPECT_TRUE(Shown("/Enemy/Muzzle"));
    EXPECT_TRUE(Comp<Animator>("/Enemy").GetBool("isFire"));
    // The prop must still be whole here: the visit takes only four frames, far less than the 2 s
    // the volume is given in `time`.
    EXPECT_FALSE(MeshFracture::IsBroken(Obj("/Barrel")));

    // The fire began during the visit, so 2 s counted from its end is slightly more than `time`.
    // The explosion also ends the firing: the walker is released, the soldier's muzzle hidden and
    // the enemy's isFire cleared.
    Seconds(2);  // `time` after the fire began
    EXPECT_TRUE(MeshFracture::IsBroken(Obj("/Barrel")));
    EXPECT_FALSE(Walker().isStopped());
    EXPECT_FALSE(Shown("/Soldier/Muzzle"));
    EXPECT_FALSE(Comp<Animator>("/Enemy").GetBool("isFire"));

    Seconds(15);
    // About 15 s after the explosion the volume is still waiting, so this contact adds nothing and
    // the count stays at 1. The 6 s that follow bring the total to about 21 s, just past the
    // limit.
    Visit(40);
    EXPECT_EQ(Acts("Fire"), 1);
    Seconds(6);  // 20 s after the explosion the prop is back and the volume armed
    EXPECT_FALSE(MeshFracture::IsBroken(Obj("/Barrel")));
    Visit(40);
    EXPECT_EQ(Acts("Fire"), 2);
}

TEST_F(MenuAttractTest, OnlyTheSoldierSetsOffAnActionVolumeButAnythingSwitchesTheWeapon) {
    LoadAttract();
    Visit(Obj("/Crate"), 40);
    EXPECT_EQ(Acts("Fire"), 0);
    EXPECT_FALSE(Shown("/Soldier/Muzzle"));
    // The soldier follows the crate into the same volume at once. If the crate's contact had used
    // the volume up, he would be ignored and the count would stay at 0.
    Visit(40);
    EXPECT_EQ(Acts("Fire"), 1);  // still armed for him
    Visit(Obj("/Crate"), 10);
    EXPECT_EQ(Switches(), 1);
}

// Drives the enemy through IsTriggerFire directly, so no volume, prop or timer takes part in the
// result.
TEST_F(MenuAttractTest, TheEnemyTurnsToTheSoldierOnlyWhileFiring) {
    LoadAttract();
    GameObject& enemy = Obj("/Enemy");
    Quaternion before = enemy.transform().rotation();
    Seconds(1);
    // Exact equality is intended: while the enemy is not firing its rotation must not be touched
    // at all, not even by a small step.
    EXPECT_EQ(enemy.transform().rotation(), before);
    Comp<MMEnemyHandlerScript>("/Enemy").IsTriggerFire(true);
    EXPECT_TRUE(Shown("/Enemy/Muzzle"));
    Seconds(2);
    Vector3 toSoldier = (Obj("/Soldier").transform().position() - enemy.transform().position()).normalized();
    // A dot product above 0.99 allows about 8 degrees of error, so the enemy may turn gradually as
    // long as it has nearly arrived after 2 s.
    EXPECT_GT(Vector3::Dot(enemy.transform().forward(), toSoldier), 0.99f);

    Comp<MMEnemyHandlerScript>("/Enemy").IsTriggerFire(false);
    EXPECT_FALSE(Shown("/Enemy/Muzzle"));
    before = enemy.transform().rotation();
    // Moving the soldier gives the enemy something to turn to. Seen from (40, 0, 10), the
    // direction to him changes from (-40, 0, 10) to (-80, 0, -10), about 21 degrees, so an enemy
    // that still followed him would fail the check below.
    Obj("/Soldier").transform().SetPosition({-40, 0, 0});
    Seconds(1);
    EXPECT_EQ(enemy.transform().rotation(), before);
}

class MenuSoldierWalkTest : public test::MenuFixture {};

// Three way points around the origin, where the soldier starts, and a second agent whose script
// has no points, for the empty case.
constexpr const char* kWalk = R"({"objects": [
    {"name": "Ground", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]}]},
    {"name": "Points", "children": [
        {"name": "P0", "transform": {"position": [6, 0, 6]}},
        {"name": "P1", "transform": {"position": [-6, 0, 6]}},
        {"name": "P2", "transform": {"position": [0, 0, -6]}}]},
    {"name": "Soldier", "components": [{"type": "NavMeshAgent"},
        {"type": "PlayerMOvementInMMScript", "points": ["/Points/P0", "/Points/P1", "/Points/P2"]}]},
    {"name": "Lonely", "transform": {"position": [3, 0, 0]}, "components": [{"type": "NavMeshAgent"},
        {"type": "PlayerMOvementInMMScript"}]}
]})";

// Samples the soldier's position each frame for 40 s and turns it into a list of way points
// reached, which must read 0, 1, 2, 0, 1, 2 and so on.
TEST_F(MenuSoldierWalkTest, TheSoldierLoopsThroughHisWayPointsAndWithoutAnyStandsStill) {
    LoadScene(kWalk);
    Frames(1);
    EXPECT_FALSE(Comp<NavMeshAgent>("/Soldier").autoBraking);
    std::vector<int> visits;  // way points he came near, in order
    for (double t = 0; t < 40; t += dt) {
        Frames(1);
        Vector3 at = Obj("/Soldier").transform().position();
        for (int i = 0; i < 3; ++i) {
            Vector3 p = Obj("/Points/P" + std::to_string(i)).transform().position();
            // Height is dropped because the points lie at y = 0 and the agent's own y should not
            // count. He stays within 1 unit of a point for many frames, so an index is added only
            // when it differs from the last one.
            if (Vector3::Distance({at.x, 0, at.z}, p) < 1.0f && (visits.empty() || visits.back() != i))
                visits.push_back(i);
        }
    }
    // Six entries are two full rounds, which proves that he returns from P2 to P0. That is roughly
    // 73 units of straight walking, so an agent much slower than 1.8 units a second would fail
    // here. The assertion stops the test because the order check means little on a short list.
    ASSERT_GE(visits.size(), 6u) << ::testing::PrintToString(visits);
    for (size_t i = 0; i < visits.size(); ++i) EXPECT_EQ(visits[i], static_cast<int>(i % 3)) << i;

    Vector3 lonely = Obj("/Lonely").transform().position();
    EXPECT_LT(Vector3::Distance(lonely, {3, 0, 0}), 0.2f);
    // With an empty list the index must stay at 0, since there is no point it could move on to.
    EXPECT_EQ(Comp<PlayerMOvementInMMScript>("/Lonely").destPoint, 0);
}

TEST_F(MenuAttractTest, AnimationSoundsPlayOnceOnTheirSources) {
    LoadAttract();
    // The scene lists no clips, so the test hands them over before any sound is triggered. They
    // are the fixture's 0.2 s click sounds.
    Comp<MMWeaponSoundHandlerScript>("/Soldier").clips = {clicks[0]};
    Comp<MMScreenAnimSoundHandler>("/Screen").clips = {clicks[0], clicks[1]};
    Comp<MMEnemyHandlerScript>("/Enemy").enemyBulletSFX = clicks[2];

    Comp<MMWeaponSoundHandlerScript>("/Soldier").FireShot();
    Comp<MMScreenAnimSoundHandler>("/Screen").TriggerSFX(1);
    Comp<MMEnemyHandlerScript>("/Enemy").TriggerEnemyBulletSFX();  // on the menu audio's source
    for (const char* s : {"/Soldier", "/Screen", "/Audio"})
        EXPECT_TRUE(Comp<AudioSource>(s).isPlaying()) << s;
    // Longer than the 0.2 s clips, so a one-shot has ended by now while a looping source would
    // still be playing.
    Seconds(0.3);  // one-shots, not loops
    for (const char* s : {"/Soldier", "/Screen", "/Audio"})
        EXPECT_FALSE(Comp<AudioSource>(s).isPlaying()) << s;

    // Two clips were given, so the valid indices are 0 and 1. Index 2 must be reported in the log
    // and start nothing.
    Comp<MMScreenAnimSoundHandler>("/Screen").TriggerSFX(2);
    EXPECT_TRUE(logs().Contains("clips[2] is outside its"));
    EXPECT_FALSE(Comp<AudioSource>("/Screen").isPlaying());
}

// The scene declares Screen2 inactive, so seeing it shown after loading already proves that the
// owner coming up shows it. The later checks run without a frame in between, so the change has to
// happen within SetActive itself.
TEST_F(MenuAttractTest, ACompanionObjectIsShownExactlyWhileItsOwnerIs) {
    LoadAttract();
    EXPECT_TRUE(Shown("/Screen2"));
    Obj("/Screen").SetActive(false);
    EXPECT_FALSE(Shown("/Screen2"));
    Obj("/Screen").SetActive(true);
    EXPECT_TRUE(Shown("/Screen2"));
}

// These tests need the real menu scene and the level scenes, so the constructor builds them and
// each test opens the menu when its stored settings are ready.
class MenuAudioAndHintTest : public test::MenuFixture {
protected:
    MenuAudioAndHintTest() { BuildGame(); }
    std::string Hint(const char* child) { return std::string(test::kLevelPanel) + "/Hint/" + child; }
    bool MaskOn() { return Comp<Mask>(std::string(test::kLevelPanel) + "/List").enabled(); }
};

// A stored 0 mutes and a stored 1 unmutes. With 2 the source keeps whatever it had, which is why
// that value is tried from both starting states.
TEST_F(MenuAudioAndHintTest, TheStoredSoundSettingMutesOrUnmutesOnlyForItsTwoValues) {
    struct Case {
        int stored;
        bool startMuted, expectMuted;
    };
    for (Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}, Case{2, false, false}}) {
        SCOPED_TRACE(c.stored);
        // The settings are stored before the scene opens, so the menu starts with them in place.
        // The last check of each case makes sure that reading the setting did not rewrite it.
        prefs().SetInt(keys::SoundInitialize, 1);
        prefs().SetInt(keys::isSound, c.stored);
        Open("MainMenu");
        // A source whose object comes up before the menu audio's, as scene content may order it.
        Comp<AudioSource>("/Canvas/InventoryScreen/PanelSound").mute = c.startMuted;
        // Switching the menu audio off and on makes it apply the setting again, now to a source
        // whose mute was set by hand just before.
        Obj("/Audio").SetActive(false);
        Obj("/Audio").SetActive(true);
        EXPECT_EQ(Comp<AudioSource>("/Canvas/InventoryScreen/PanelSound").mute, c.expectMuted);
        EXPECT_EQ(prefs().GetInt(keys::isSound), c.stored);
    }
}

// Opening the panel alone must not use the hint up, so the menu is loaded twice before a level is
// clicked. While the hint shows, the list's mask is off.
TEST_F(MenuAudioAndHintTest, TheHintShowsOnEveryVisitUntilTheFirstLevelClick) {
    for (int visit = 0; visit < 2; ++visit) {
        OpenMenu();
        Obj(test::kLevelPanel).SetActive(true);
        EXPECT_TRUE(Shown(Hint("Arrow"))) << visit;
        EXPECT_TRUE(Shown(Hint("Text"))) << visit;
        EXPECT_FALSE(MaskOn()) << visit;
    }
    // The environment is chosen first, then the level within it. The click stores MMTutorial and
    // starts the load of 1_scifi1, which must finish before the menu is opened again.
    Menu().OnEnvSelection(1);
    Menu().GetClickLevelID(1);
    EXPECT_EQ(prefs().GetInt(keys::MMTutorial), 1);
    WaitForScene("1_scifi1");

    OpenMenu();
    Obj(test::kLevelPanel).SetActive(true);
    EXPECT_FALSE(Shown(Hint("Arrow")));
    EXPECT_TRUE(MaskOn());
}

}  // namespace
}  // namespace ss
