/*
 * Checks the parts that stage the opening episode: a crosshair that depends on the chosen weapon,
 * a sequence whose methods drive a character, a path object and sounds, and a squad list handed to
 * its captain. The cases build their own scenes and share no state. The sequence's event methods
 * are called directly, since nothing in the scene fires them, and frames are stepped where an
 * animator or a clip needs time to react.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "framework/ai/ai_squad_captain.h"
#include "framework/ai/ai_squad_follower.h"
#include "framework/fps/weapon_handler.h"
#include "game/objectives/level_one_manager.h"
#include "game/objectives/objectives_fixture.h"

namespace ss {
namespace {

class OpeningEpisodeTest : public test::objectives::ObjectivesFixture {};

// Through the framework's weapon switch and the player module's rule for it.
TEST_F(OpeningEpisodeTest, TheKnifeHidesTheCrosshairAndEveryOtherWeaponShowsIt) {
    // The new world steps at 1/60 s, the default of Restart.
    Restart();
    // The weapons are deliberately not listed in the order of their names, so selecting by name
    // cannot succeed through child position.
    LoadScene(R"({"objects": [
        {"name": "Player", "tag": "Player", "layer": 8, "components": [{"type": "WeaponHandler", "switchTime": 0.2}],
         "children": [{"name": "Camera", "components": [{"type": "FpsCamera"}, {"type": "Camera"}], "children": [
            {"name": "2Pistol", "components": [{"type": "Weapon"}]},
            {"name": "1Knife", "components": [{"type": "Weapon"}]},
            {"name": "3Shotgun", "components": [{"type": "Weapon"}]}]}]},
        {"name": "Hud", "components": [{"type": "WeaponScroller"}]},
        {"name": "Crosshair", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]},
        {"name": "Episode", "components": [{"type": "EpisodeOneManagerScript", "crossHair": "/Crosshair"}]}]})");
    Frames(1);
    MeshRenderer& crosshair = Comp<MeshRenderer>("/Crosshair");
    WeaponHandler& weapons = Comp<WeaponHandler>("/Player");
    // The knife comes up twice, the second time after the shotgun, so the crosshair has to
    // disappear again as well as return.
    for (auto [weapon, drawn] :
         {std::pair{"1Knife", false}, std::pair{"2Pistol", true}, std::pair{"3Shotgun", true},
          std::pair{"1Knife", false}, std::pair{"3Shotgun", true}}) {
        weapons.SelectWeapon(weapon);
        // Half a second is longer than the 0.2 s switch time, so the new weapon is in hand before
        // the checks.
        Seconds(0.5);
        // Stops here on a failed switch, because the crosshair would then be judged against the
        // wrong weapon.
        ASSERT_EQ(weapons.currentWeaponName(), weapon);
        EXPECT_EQ(crosshair.enabled(), drawn) << weapon;
    }
}

TEST_F(OpeningEpisodeTest, TheSequenceHidesTheGameplayAndItsEventsDriveTheCharacterPathAndSounds) {
    // Path starts inactive and the other gameplay objects active, so both the hiding and the later
    // activation are real changes.
    LoadScene(R"({"objects": [
        {"name": "Jack", "components": [{"type": "Animator", "controller": ")" +
              TriggerController({"Idle1"}) + R"("}]},
        {"name": "Path", "active": false}, {"name": "Hud"}, {"name": "Rig"}, {"name": "Targets"}, {"name": "Grenade"},
        {"name": "Voice", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "Sequence", "components": [{"type": "LevelOneManager", "jack": "/Jack", "PathAnimator": "/Path",
            "UI": "/Hud", "player": "/Rig", "source": "/Voice#AudioSource", "targets": "/Targets",
            "grenade": "/Grenade"}]}]})");
    Frames(1);
    for (const char* hidden : {"/Hud", "/Rig", "/Targets", "/Grenade"})
        EXPECT_FALSE(Obj(hidden).activeSelf()) << hidden;

    LevelOneManager& sequence = Comp<LevelOneManager>("/Sequence");
    sequence.TriggerIdleAnimation();
    Frames(1);
    EXPECT_TRUE(InState(Comp<Animator>("/Jack"), "Idle1"));

    // Two calls in a row tell activation from toggling: a toggle would leave the path switched off
    // again.
    sequence.SwitchToFirstPerson();
    sequence.SwitchToFirstPerson();
    Frames(1);
    EXPECT_TRUE(Obj("/Path").activeSelf()) << "a second call leaves the path running";

    AudioSource& voice = Comp<AudioSource>("/Voice");
    // Both methods play through the same source. The first clip has ended before the second round,
    // so the second isPlaying can come only from the second method.
    for (auto play : {&LevelOneManager::PlayBreathingSoundEffect, &LevelOneManager::JumpOnFloorSoundEffect}) {
        // 4410 mono samples at 44100 per second last 0.1 s. Both fields get the clip, so the loop
        // need not know which field a method reads.
        sequence.breathigSound = AudioClip::FromSamples(std::vector<int16_t>(4410), 1, 44100);
        sequence.jumpSoundEffect = sequence.breathigSound;
        (sequence.*play)();
        EXPECT_TRUE(voice.isPlaying());
        Seconds(0.2);  // the 0.1 s clip is over
        EXPECT_FALSE(voice.isPlaying());
    }
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST_F(OpeningEpisodeTest, TheCaptainHasItsSquadBeforeItsFirstFrame) {
    // The setter lists B before A, the reverse of their order in the scene, so the checks below
    // can tell that the captain keeps the order of the list.
    LoadScene(R"({"objects": [
        {"name": "Captain", "components": [{"type": "AiSquadCaptain"}]},
        {"name": "A", "components": [{"type": "AiSquadFollower"}]},
        {"name": "B", "components": [{"type": "AiSquadFollower"}]},
        {"name": "Setter", "components": [{"type": "SquadMemberSetter", "captain": "/Captain#AiSquadCaptain",
            "squadMembers": ["/B#AiSquadFollower", "/A#AiSquadFollower"]}]}]})");
    // No frame yet: the list was handed over as the scene was created.
    AiSquadCaptain& captain = Comp<AiSquadCaptain>("/Captain");
    // The size must hold before the two members are indexed.
    ASSERT_EQ(captain.members().size(), 2u);
    EXPECT_EQ(captain.members()[0].Get(), &Comp<AiSquadFollower>("/B"));
    EXPECT_EQ(captain.members()[1].Get(), &Comp<AiSquadFollower>("/A"));
    // The link goes both ways: the follower can name its captain.
    EXPECT_EQ(Comp<AiSquadFollower>("/A").Captain(), &captain);
}

}  // namespace
}  // namespace ss
