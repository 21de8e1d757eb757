/*
 * Checks what a level plays: the sound switch and its stored setting, death cries, music and
 * effects, voice-overs, a countdown and a repeating sound. Comparing the backend's count of starts
 * before and after an action shows whether anything began to play, and LastClip and LastVoice tell
 * what it was and with which flags. The setting lives in the prefs under keys::isSound, so cases
 * that depend on a stored value write it before loading the level. Time passes by stepping frames,
 * which lets clips end and delays run out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/player/game_play_sound_handler.h"
#include "game/player/voice_over_handler.h"
#include "tests/game/player/player_fixture.h"

namespace ss {
namespace {

using test::LevelOptions;

// The sound manager's parts are found by path in the loaded level, while the voice-over handler is
// reached through its static instance and therefore needs a scene that holds one.
class GameplayAudioTest : public test::PlayerFixture {
protected:
    GamePlaySoundHandler& Sounds() { return Comp<GamePlaySoundHandler>("/SoundManager"); }
    AudioSource& Music() { return Comp<AudioSource>("/SoundManager"); }
    AudioSource& Effects() { return Comp<AudioSource>("/SoundManager/Effects"); }

    // A voice-over handler with the given clips (of one second each).
    void LoadVoiceOvers(int clips) {
        // The clips are named vo0, vo1 and so on. With a count of zero the list stays empty and
        // the handler has nothing to play.
        std::string list;
        for (int i = 0; i < clips; ++i)
            list += std::string(i ? ", " : "") + "\"audio/vo" + std::to_string(i) + ".wav\"";
        LoadScene(
            R"({"objects": [{"name": "VoiceOver", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "VoiceOverHandler", "voiceOvers": [)" +
            list + "]}]}]}");
        Frames(1);
    }
    VoiceOverHandler& VoiceOver() { return *VoiceOverHandler::instance.Get(); }
    // One enemy death once the last voice-over has ended; the clip it played, or "".
    std::string QuietDeath() {
        // Waiting 1.1 s outlasts a one-second clip, so the handler is quiet when the death comes.
        Seconds(1.1);
        int starts = Backend().starts();
        VoiceOver().PlayRandomVoiceOver();
        // LastClip would still name the previous clip if nothing started, so the count of starts
        // decides whether there is an answer.
        return Backend().starts() > starts ? LastClip() : std::string();
    }
};

TEST_F(GameplayAudioTest, SoundOffMutesTheSourcesPresentWhileLaterOnesKeepTheirOwnFlag) {
    LevelOptions o;
    // Blast is inactive while the switch is pressed, so the mute does not reach its source.
    o.extraRoots =
        R"(, {"name": "Blast", "active": false, "components": [{"type": "AudioSource", "clip": "audio/boom.wav"}]})";
    LoadLevel(o);
    Frames(1);
    EXPECT_EQ(SpriteOf("/Hud/BtnSound"), "soundon");
    Sounds().BtnOnSoundClick();
    EXPECT_EQ(prefs().GetInt(keys::isSound), 0);
    EXPECT_EQ(SpriteOf("/Hud/BtnSound"), "soundoff");
    EXPECT_TRUE(Music().mute);
    EXPECT_TRUE(Comp<AudioSource>("/LevelManager").mute);

    // With sound off the cry still starts a voice, so the check is on that voice's mute flag and
    // not on whether one exists.
    Sounds().TriggerDeathSoundEffect();
    ASSERT_NE(LastVoice(), nullptr);
    EXPECT_TRUE(LastClip() == "death1" || LastClip() == "death2") << LastClip();
    EXPECT_TRUE(LastVoice()->mute) << "the death cry is silent";

    // Activation alone starts the clip, which is why no frame is run before looking.
    Obj("/Blast").SetActive(true);
    EXPECT_EQ(LastClip(), "boom");
    EXPECT_FALSE(LastVoice()->mute) << "activated after the toggle";

    Sounds().BtnOnSoundClick();
    EXPECT_EQ(prefs().GetInt(keys::isSound), 1);
    EXPECT_EQ(SpriteOf("/Hud/BtnSound"), "soundon");
    EXPECT_FALSE(Music().mute);
    EXPECT_FALSE(Comp<AudioSource>("/Blast").mute);
}

TEST_F(GameplayAudioTest, TheLevelAppliesTheStoredSettingAndLeavesAnOddValueAsBuilt) {
    struct Case {
        int stored;
        bool muted;
        const char* sprite;
    };
    // 5 stands for a value that is neither on nor off: no source is muted and the button gets no
    // sprite. It has to come last, because the press after the loop works on the level and the
    // value this case leaves behind.
    for (Case c : {Case{1, false, "soundon"}, Case{0, true, "soundoff"}, Case{5, false, ""}}) {
        // The level reads the setting while it loads, so the value is stored first, and the checks
        // follow without a frame in between.
        prefs().SetInt(keys::isSound, c.stored);
        LevelOptions o;
        o.extraRoots =
            R"(, {"name": "Ambient", "components": [{"type": "AudioSource", "playOnAwake": false}]})";
        LoadLevel(o);
        EXPECT_EQ(Comp<AudioSource>("/Ambient").mute, c.muted) << c.stored;
        EXPECT_EQ(Music().mute, c.muted) << c.stored;
        EXPECT_EQ(Effects().mute, c.muted) << c.stored;
        EXPECT_EQ(Comp<AudioSource>("/LevelManager").mute, c.muted) << c.stored;
        EXPECT_EQ(SpriteOf("/Hud/BtnSound"), c.sprite) << c.stored;
        EXPECT_EQ(prefs().GetInt(keys::isSound), c.stored) << "entering a level writes no setting";
    }
    // The next press of the button after an odd value switches the sound off.
    Sounds().BtnOnSoundClick();
    // The button turns 1 into 0 and 0 into 1, and it treats 5 like on.
    EXPECT_EQ(prefs().GetInt(keys::isSound), 0);
    EXPECT_TRUE(Music().mute);
}

TEST_F(GameplayAudioTest, FiveDeathsWithinASecondGiveOneCry) {
    LoadLevel();
    Frames(1);
    const int starts = Backend().starts();
    // The calls fall at 0, 0.18, 0.36, 0.54 and 0.72 s, and the loop ends at 0.9 s. The further
    // 0.2 s brings the next call to 1.1 s after the first cry, when a new one is allowed.
    for (int i = 0; i < 5; ++i) {
        Sounds().TriggerDeathSoundEffect();
        Seconds(0.18);
    }
    EXPECT_EQ(Backend().starts(), starts + 1);
    Seconds(0.2);
    Sounds().TriggerDeathSoundEffect();
    EXPECT_EQ(Backend().starts(), starts + 2);
}

TEST_F(GameplayAudioTest, TheMissionFailedMusicPlaysWithSoundOff) {
    prefs().SetInt(keys::isSound, 0);
    LoadLevel();
    Frames(1);
    // The music must be muted at this point, or the unmuting below would prove nothing.
    ASSERT_TRUE(Music().mute);
    Sounds().TriggerMissionFailedSoundEffect();
    EXPECT_FALSE(Music().mute);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().clip->name(), "music2");
    EXPECT_FALSE(LastVoice()->mute);
}

TEST_F(GameplayAudioTest, MusicAndEffectsPlayOnTheirSources) {
    LoadLevel();
    Frames(1);
    Sounds().TriggerBGSoundEffect(0);
    EXPECT_EQ(Music().clip->name(), "music0");
    EXPECT_TRUE(Music().isPlaying());

    Sounds().PlayPlantingSound();
    EXPECT_EQ(Effects().clip->name(), "plant");
    EXPECT_TRUE(Effects().loop);
    Seconds(2.5);
    EXPECT_TRUE(Effects().isPlaying()) << "the planting loop goes on";
    Sounds().StopPlantingSound();
    EXPECT_FALSE(Effects().isPlaying());
    // The loop flag is cleared along with the stop, or a later clip on this source would repeat as
    // well.
    EXPECT_FALSE(Effects().loop);

    Sounds().PlayExplosionEffect();
    EXPECT_EQ(LastClip(), "boom");
    // The coin volume varies from call to call, so twenty tries test its range of 0.3 to 0.8.
    for (int i = 0; i < 20; ++i) {
        Sounds().PlayRandomCoinEffect();
        EXPECT_EQ(LastClip(), "coin");
        EXPECT_GE(LastVoice()->volume, 0.3f);
        EXPECT_LE(LastVoice()->volume, 0.8f);
    }

    logs().Clear();
    // Valid indexes run from 0 to 2. An index of 3 is logged and leaves the current music in
    // place.
    Sounds().TriggerBGSoundEffect(3);
    EXPECT_TRUE(logs().Contains("BGSoundsEffect[3] is outside its 3 entries"));
    EXPECT_EQ(Music().clip->name(), "music0");
}

TEST_F(GameplayAudioTest, TheVoiceOverCyclePlaysEveryClipBeforeARepeatAndNeverOpensWithTheLastOne) {
    LoadVoiceOvers(3);
    std::vector<std::string> played;
    // Thirty deaths make ten rounds of three clips.
    for (int i = 0; i < 30; ++i) played.push_back(QuietDeath());
    for (size_t cycle = 0; cycle < played.size(); cycle += 3) {
        // A set drops duplicates, so three plays can equal the full set only if no clip came twice
        // in the round.
        std::set<std::string> round(played.begin() + static_cast<long>(cycle),
                                    played.begin() + static_cast<long>(cycle) + 3);
        EXPECT_EQ(round, (std::set<std::string>{"vo0", "vo1", "vo2"})) << "round from " << cycle;
        // Compares the first clip of a round with the last of the round before, for example
        // played[3] with played[2]. The first round has no predecessor.
        if (cycle > 0) {
            EXPECT_NE(played[cycle], played[cycle - 1]) << "round from " << cycle;
        }
    }
}

TEST_F(GameplayAudioTest, ADeathDuringAVoiceOverIsSilentAndDoesNotCountTowardTheRound) {
    LoadVoiceOvers(3);
    std::set<std::string> round{QuietDeath()};
    const int starts = Backend().starts();
    Seconds(0.3);
    // Only 0.3 s of the one-second clip has passed, so this death meets a voice-over that is still
    // playing.
    VoiceOver().PlayRandomVoiceOver();
    EXPECT_EQ(Backend().starts(), starts);
    EXPECT_EQ(VoiceOver().previous.size(), 1u);
    // The two deaths that follow have to bring the two remaining clips. A silent death that used
    // up a clip would leave a gap in the set.
    round.insert(QuietDeath());
    round.insert(QuietDeath());
    EXPECT_EQ(round, (std::set<std::string>{"vo0", "vo1", "vo2"}));
}

TEST_F(GameplayAudioTest, WithOneVoiceOverItPlaysWheneverQuietAndWithNoneNothingPlays) {
    LoadVoiceOvers(1);
    // With a single clip the rule against repeats has to give way, or the handler would fall
    // silent after the first play.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QuietDeath(), "vo0") << i;
    const int starts = Backend().starts();
    VoiceOver().PlayRandomVoiceOver();  // still playing
    EXPECT_EQ(Backend().starts(), starts);

    LoadVoiceOvers(0);
    EXPECT_EQ(QuietDeath(), "");
}

TEST_F(GameplayAudioTest, ASecondVoiceOverHandlerRemovesItself) {
    LoadScene(R"({"objects": [
        {"name": "First", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "VoiceOverHandler"}]},
        {"name": "Second", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "VoiceOverHandler"}]}]})");
    Frames(1);
    EXPECT_EQ(world().Find("/Second"), nullptr);
    EXPECT_EQ(&VoiceOver().gameObject(), &Obj("/First"));
}

TEST_F(GameplayAudioTest, TheCountdownPlaysFiveClipsASecondApartOnceInItsLife) {
    LoadScene(R"({"objects": [{"name": "Count", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "soundplay", "count5": "audio/count5.wav", "count4": "audio/count4.wav", "count3": "audio/count3.wav",
         "count2": "audio/count2.wav", "count1": "audio/count1.wav"}]}]})");
    std::vector<std::pair<std::string, double>> heard;
    int starts = Backend().starts();
    // Eight seconds are longer than the five clips need, so a restarted countdown would show up as
    // extra starts.
    for (int i = 0; i < 8 * 60; ++i) {
        Frames(1);
        // Frame 90 lies about 1.5 s in, between two clips. Switching the object off and on there
        // must neither restart the countdown nor shift the clips that follow.
        if (i == 90) Obj("/Count").SetActive(false);  // between two steps
        if (i == 100) Obj("/Count").SetActive(true);
        if (Backend().starts() > starts) heard.emplace_back(LastClip(), world().time().time);
        starts = Backend().starts();
    }
    ASSERT_EQ(heard.size(), 5u);
    const double first = heard[0].second;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(heard[static_cast<size_t>(k)].first, "count" + std::to_string(5 - k));
        // Clips can start only on frames, so the spacing may be off by a frame. The bound of one
        // and a half frames allows that much.
        EXPECT_NEAR(heard[static_cast<size_t>(k)].second - first, k, 1.5 * dt) << k;
    }
}

TEST_F(GameplayAudioTest, ARepeatingSoundPlaysAfterItsDelayAndThenEveryPeriod) {
    LoadScene(R"({"objects": [{"name": "Alarm", "components": [{"type": "AudioSource", "playOnAwake": false,
        "clip": "audio/plant.wav"}, {"type": "PlayThisSound", "duratin": 0.5, "repeatTime": 2}]}]})");
    std::vector<double> plays;
    int starts = Backend().starts();
    // The delay is 0.5 s and the period 2 s, which puts the plays at 0.5, 2.5 and 4.5 s. The next
    // would come at 6.5 s, after the five seconds run here.
    for (int i = 0; i < 5 * 60; ++i) {
        Frames(1);
        if (Backend().starts() > starts) plays.push_back(world().time().time);
        starts = Backend().starts();
    }
    ASSERT_EQ(plays.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(plays[k], 0.5 + 2.0 * static_cast<double>(k), 1.5 * dt) << k;
}

}  // namespace
}  // namespace ss
