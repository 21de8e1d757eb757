/*
 * Checks AudioSource against the silent backend, which keeps a list of voices that the tests can
 * look into without a sound device. The fixture writes two short WAV files, loads a scene with one
 * speaker, and each test then plays, steps frames and compares both what the source reports and
 * which voices the backend still holds. Durations are counted in frames of game time, so the tests
 * do not depend on the real clock. The last test checks that unusable WAV files stop a scene from
 * loading.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "support/world_fixture.h"
#include "wav_builder.h"

namespace ss::test {
namespace {

// Fires its clip as a one-shot from Update in a chosen frame, as game code does.
class Shooter : public Behaviour {
public:
    // Matches no frame until a test sets it. It is not reflected, so a scene file cannot set it,
    // only the shot.
    int fireAtFrame = -1;
    AssetRef<AudioClip> shot;
    void Update() override {
        if (time().frameCount == fireAtFrame) GetComponent<AudioSource>()->PlayOneShot(shot);
    }
    static void Reflect(TypeBuilder<Shooter>& t) { t.Field("shot", &Shooter::shot); }
};

// Frames of 1/32 s; half.wav lasts 16 of them, quarter.wav 8.
class AudioSourceTest : public WorldFixture {
protected:
    AudioSourceTest() {
        dt = 1.0 / 32;
        // The audio service, the Shooter type and the content root all have to be in place before
        // SetUp loads a scene that uses them.
        InstallAudio(world(), false);
        world().registry().Register<Shooter>("Shooter");
        world().assets().SetContentRoot(dir.path());
        dir.Write("audio/half.wav", SilentWav(0.5));
        dir.Write("audio/quarter.wav", SilentWav(0.25));
    }
    void SetUp() override {
        LoadScene(R"({"objects": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "playOnAwake": false, "clip": "audio/half.wav"},
            {"type": "Shooter", "shot": "audio/quarter.wav"}]}]})");
    }
    AudioSource& source() { return Comp<AudioSource>("/Speaker"); }
    AssetRef<AudioClip> Clip(const char* path) { return world().assets().Load<AudioClip>(path); }
    SilentAudioBackend& backend() {
        // The cast is to a reference, so a backend of another type throws std::bad_cast instead of
        // handing back null.
        return dynamic_cast<SilentAudioBackend&>(world().GetService<AudioSystem>()->backend());
    }
    // Steps until nothing sounds and returns the number of frames it took, 0 if it was quiet
    // already. The limit makes a source that never ends show up as 1000 instead of hanging the
    // test.
    int FramesUntilQuiet() {
        int n = 0;
        for (; source().isPlaying() && n < 1000; ++n) Frames(1);
        return n;
    }
    TempDir dir;
};

TEST_F(AudioSourceTest, OneShotSoundsForItsLengthInGameTimeAndStandsStillAtTimeScaleZero) {
    source().PlayOneShot(Clip("audio/half.wav"));
    EXPECT_TRUE(source().isPlaying());
    Frames(8);
    world().SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(source().isPlaying());
    world().SetTimeScale(1);
    // 8 frames before the pause and 7 after it make 15 of the clip's 16. The 100 frames at scale 0
    // add nothing.
    Frames(7);
    EXPECT_TRUE(source().isPlaying());
    Frames(1);  // 0.5 s of game time since it started
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, OneShotStartedDuringAFrameCountsFromThatFrame) {
    Comp<Shooter>("/Speaker").fireAtFrame = static_cast<int>(world().time().frameCount) + 3;
    Frames(3);
    ASSERT_TRUE(source().isPlaying());
    // The frame in which Update fired the shot is not taken off its length: all eight frames of
    // quarter.wav are still to come.
    EXPECT_EQ(FramesUntilQuiet(), 8);
    EXPECT_EQ(source().clip, Clip("audio/half.wav"));  // one-shots leave the clip alone
}

TEST_F(AudioSourceTest, PitchScalesHowLongTheClipSounds) {
    struct Case {
        float pitch;
        int frames;
    };
    // The length is 16 frames divided by the size of the pitch. The sign only sets the direction,
    // so -2 lasts as long as 2.
    for (Case c : {Case{1, 16}, Case{2, 8}, Case{0.5f, 32}, Case{-2, 8}}) {
        SCOPED_TRACE(c.pitch);
        source().pitch = c.pitch;
        source().Play();
        EXPECT_EQ(FramesUntilQuiet(), c.frames);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStoppedOrUnlooped) {
    source().loop = true;
    source().Play();
    Frames(100);  // 3.125 s
    EXPECT_TRUE(source().isPlaying());
    // 3.125 s is six passes of 0.5 s and 0.125 s more. That is 4 frames into the seventh, which
    // leaves the 12 counted below.
    EXPECT_NEAR(source().time(), 0.125f, 1e-5);
    source().loop = false;  // the pass under way is the last
    EXPECT_EQ(FramesUntilQuiet(), 12);

    source().loop = true;
    source().Play();
    Frames(3);
    source().Stop();
    EXPECT_FALSE(source().isPlaying());
    // Stop takes the voice out of the backend at once, without waiting for a frame.
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachOther) {
    source().Play();
    Frames(4);
    source().PlayOneShot(Clip("audio/quarter.wav"), 0.5f);
    source().PlayOneShot(Clip("audio/half.wav"));
    ASSERT_EQ(backend().voices().size(), 3u);
    // The voices are ordered by id and the newest comes last, so the second from the end is the
    // quarter one-shot, started just before the half one.
    EXPECT_FLOAT_EQ(std::prev(backend().voices().end(), 2)->second.volume, 0.5f);
    Frames(8);  // the quarter one-shot is done
    EXPECT_EQ(backend().voices().size(), 2u);
    Frames(4);  // the clip is done; the second one-shot still sounds
    EXPECT_EQ(backend().voices().size(), 1u);
    EXPECT_TRUE(source().isPlaying());
    // time() follows the clip only. It is back at 0 although a one-shot keeps isPlaying() true.
    EXPECT_FLOAT_EQ(source().time(), 0.0f);
    // The half one-shot started at frame 4 and has had 12 of its 16 frames.
    EXPECT_EQ(FramesUntilQuiet(), 4);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, SilentBackendHearsStartsChangesAndStops) {
    source().volume = 0.8f;
    source().loop = true;
    source().Play();
    ASSERT_EQ(backend().voices().size(), 1u);
    VoiceId id = backend().voices().begin()->first;
    // Looks the voice up afresh and copies it on each call, so it shows the backend's present
    // state. It may be used only while the voice exists, as the result of Find is dereferenced
    // unchecked.
    auto voice = [&] { return *backend().Find(id); };
    EXPECT_EQ(voice().clip.get(), source().clip.Get());
    EXPECT_FLOAT_EQ(voice().volume, 0.8f);
    EXPECT_TRUE(voice().loop);

    source().volume = 3;  // clamped
    source().mute = true;
    source().pitch = 1.5f;
    // Changes to the fields are passed on as frames run, so one is needed before looking at the
    // voice. Pause and UnPause below reach it directly.
    Frames(1);
    EXPECT_FLOAT_EQ(voice().volume, 1.0f);
    EXPECT_TRUE(voice().mute);
    EXPECT_FLOAT_EQ(voice().pitch, 1.5f);
    EXPECT_TRUE(source().isPlaying());  // muted sources play on

    source().Pause();
    EXPECT_TRUE(voice().paused);
    EXPECT_FALSE(source().isPlaying());
    float at = source().time();
    Frames(10);
    EXPECT_FLOAT_EQ(source().time(), at);
    source().UnPause();
    EXPECT_FALSE(voice().paused);
    // A time scale of 0 pauses the voice itself as well; otherwise the sound would run ahead of
    // the game time that the source counts.
    world().SetTimeScale(0);
    Frames(1);
    EXPECT_TRUE(voice().paused);
    world().SetTimeScale(1);
    Frames(1);
    EXPECT_FALSE(voice().paused);

    source().Stop();
    EXPECT_TRUE(backend().voices().empty());
    EXPECT_EQ(backend().stops(), 1);
    source().loop = false;
    source().Play();
    FramesUntilQuiet();
    EXPECT_TRUE(backend().voices().empty());
    EXPECT_EQ(backend().starts(), 2);
    // The second stop comes from the clip running out: the backend is told about that too, not
    // only about calls to Stop.
    EXPECT_EQ(backend().stops(), 2);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsWhatWasPlaying) {
    source().Play();
    source().clip = Clip("audio/quarter.wav");
    // The source is quiet as soon as the clip is assigned; the voice is looked for after a frame
    // has run.
    EXPECT_FALSE(source().isPlaying());
    Frames(1);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeDisablingAndMissingClips) {
    LoadScene(
        R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "audio/half.wav"}]}]})");
    auto& music = Comp<AudioSource>("/Music");
    // The scene leaves out playOnAwake, so this shows that it is on by default.
    EXPECT_TRUE(music.isPlaying());
    music.SetEnabled(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(backend().voices().empty());
    music.Play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(
        logs().Contains("AudioSource at /Music: Play on a source that is disabled", LogLevel::Warning));
    music.SetEnabled(true);
    // Nobody called Play since enabling: the source starts by itself again, as it did on loading.
    EXPECT_TRUE(music.isPlaying());

    // Cleared so that the check for an empty log covers only Play without a clip. PlayOneShot
    // without a clip does warn.
    logs().Clear();
    music.Stop();
    music.clip = {};
    music.Play();  // nothing to play: quietly nothing
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(logs().lines().empty());
    music.PlayOneShot({});
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(logs().Contains("PlayOneShot with no clip", LogLevel::Warning));
}

TEST_F(AudioSourceTest, SourcesOfTheSceneCanBeListed) {
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource"}]},
        {"name": "B", "active": false, "components": [{"type": "AudioSource"}]},
        {"name": "C", "children": [{"name": "D", "components": [{"type": "AudioSource"}]}]}]})");
    auto* sys = world().GetService<AudioSystem>();
    // B is inactive and is left out unless asked for with true. D counts although it is a child,
    // and comes after A in scene order.
    EXPECT_EQ(AudioSystem::AllSources(world()).size(), 2u);
    EXPECT_EQ(sys->Sources(true).size(), 3u);
    EXPECT_EQ(&sys->Sources()[1]->gameObject(), &Obj("/C/D"));
}

TEST_F(AudioSourceTest, BadWavFailsTheSceneLoadNamingTheFile) {
    // Builds a small sound WAV with one thing changed by the caller, so the change is the sole
    // reason for the failure.
    auto spec = [](auto edit) {
        WavSpec w;
        w.samples = {0, 100, -100, 0};
        edit(w);
        return MakeWav(w);
    };
    struct Case {
        std::string bytes;
        std::string message;
    };
    // An empty file and one that does not exist are different errors. Both have empty bytes here,
    // and the loop tells them apart by the message, writing no file for the last case.
    std::vector<Case> cases = {
        {spec([](WavSpec& w) { w.riff = "RIFX"; }), "not a WAV file"},
        {"", "not a WAV file"},
        {spec([](WavSpec& w) { w.bits = 24; }), "unsupported sample size 24 bits"},
        {spec([](WavSpec& w) { w.format = 3; }), "unsupported sample format 3"},
        {spec([](WavSpec& w) { w.channels = 3; }), "unsupported channel count 3"},
        {spec([](WavSpec& w) { w.dataSizeExtra = 100; }), "the data chunk runs past the end of the file"},
        {spec([](WavSpec& w) { w.withData = false; }), "no data chunk"},
        {spec([](WavSpec& w) { w.withFormat = false; }), "no fmt chunk"},
        {"", "file not found"},  // not written at all
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].message);
        std::string file = "audio/bad" + std::to_string(i) + ".wav";
        if (cases[i].message != "file not found") dir.Write(file, cases[i].bytes);
        Json scene = AssetDatabase::ParseJson(
            R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": ")" + file +
                R"("}]}]})",
            "scene");
        logs().Clear();
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", scene));
        EXPECT_TRUE(
            logs().Contains("/Speaker: AudioSource.clip: " + file + ": " + cases[i].message, LogLevel::Error))
            << ::testing::PrintToString(logs().Errors());
    }
}

}  // namespace
}  // namespace ss::test
