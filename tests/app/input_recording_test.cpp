// A session as a file: what a window's mouse and keyboard, the driver or the built-in player give
// the game is recorded, and playing the file back headless ends in the same state.
#include "app/input_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/desktop_input.h"
#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

struct Replayed {
    int code = -1;
    std::string out, err;
};

// Plays a recording back the way --replay does: a world with the recorded seed and profile.
Replayed Replay(const std::filesystem::path& file) {
    Recording recording = Recording::Read(file);
    AppOptions options;
    options.contentDir = SS_CONTENT_DIR;
    options.replay = file;
    options.seed = recording.seed;
    auto world = CreateGameWorld(options);
    recording.LoadProfile(*world);
    EXPECT_TRUE(world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front()));
    std::ostringstream out, err;
    Replayed r;
    r.code = PlayBack(*world, recording, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A person at a 1280×720 window: taps through the consent and the menu into level 1 with the
// mouse, walks and looks round, fires, pauses, drags the window to another size, at uneven frame
// times.
class WindowSession {
public:
    WindowSession(const test::TempDir& dir, uint64_t seed) {
        AppOptions options;
        options.contentDir = SS_CONTENT_DIR;
        options.profilePath = dir / "profile.db";
        options.seed = seed;
        world = CreateGameWorld(options);
        recorder = std::make_unique<InputRecorder>(*world, seed, dir / "session.jsonl");
        EXPECT_TRUE(world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front()));
        input = std::make_unique<DesktopInput>(*world);
        Resize(1280, 720);
    }

    void Resize(int w, int h) {
        width = w;
        height = h;
        input->SetWindowSize(w, h, w, h);
        world->GetService<UiSystem>()->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            input->BeforeFrame();
            recorder->Step(kFrameTimes[frame_++ % 4]);
        }
    }
    void Event(SDL_Event e) { input->Handle(e); }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        Event(e);
    }
    void Button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Event(e);
    }
    void Motion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Event(e);
    }
    // A left click at a control's centre, as the window reports it (rows from the top).
    bool Click(Selectable* control) {
        if (!control || !control->IsInteractable() || !control->gameObject().activeInHierarchy())
            return false;
        World::Scope scope(*world);
        Rect r = control->GetComponent<RectTransform>()->ScreenRect();
        const int x = static_cast<int>(r.center().x), y = height - 1 - static_cast<int>(r.center().y);
        Button(true, x, y);
        Frames(2);
        Button(false, x, y);
        Frames(2);
        return true;
    }
    bool Click(const std::string& path) {
        GameObject* o = world->Find(path);
        return Click(o ? o->GetComponent<Selectable>() : nullptr);
    }
    // The menu's button whose click calls `method` with `arg`.
    Selectable* ButtonCalling(const std::string& method, int arg) {
        World::Scope scope(*world);
        for (ss::Button* b : world->FindObjectsOfType<ss::Button>())
            for (const UiBinding& u : b->onClick)
                if (u.method == method && std::holds_alternative<int>(u.arg) && std::get<int>(u.arg) == arg)
                    return b;
        return nullptr;
    }
    // Frames until the scene is active, at most `limit`.
    bool Reach(const std::string& scene, int limit = 1200) {
        for (int i = 0; i < limit && world->sceneManager().activeSceneName() != scene; ++i) Frames(1);
        return world->sceneManager().activeSceneName() == scene;
    }

    static constexpr double kFrameTimes[4] = {1.0 / 60, 0.017, 1.0 / 75, 0.021};
    std::unique_ptr<World> world;
    std::unique_ptr<InputRecorder> recorder;  // after the world: gone first
    std::unique_ptr<DesktopInput> input;
    int width = 0, height = 0;

private:
    int frame_ = 0;
};

TEST(InputRecording, AWindowedSessionReplaysToTheSameEndStateEveryTime) {
    test::TempDir dir;
    EndState recorded;
    {
        WindowSession s(dir, 7);
        s.Frames(30);
        ASSERT_TRUE(s.Click("/ConsentCanvas/Consent/Dialog/BtnYes"));
        ASSERT_TRUE(s.Reach("MainMenu"));
        s.Frames(60);
        s.Click("/MenuCanvas/Language/BtnOk");
        ASSERT_TRUE(s.Click("/MenuCanvas/MMPanel/BtnPlay"));
        s.Frames(30);
        ASSERT_TRUE(s.Click(s.ButtonCalling("OnEnvSelection", 1)));
        s.Frames(30);
        ASSERT_TRUE(s.Click(s.ButtonCalling("GetClickLevelID", 1)));
        ASSERT_TRUE(s.Reach("1_scifi1"));
        // The how-to-play card holds the level until it is closed.
        for (int i = 0; i < 60 && !s.input->playing(); ++i) {
            s.Click("/MainCanvas/Tutorial/BtnOk");
            s.Frames(10);
        }
        ASSERT_TRUE(s.input->playing());
        // Walk and turn, fire a burst, pause and go on, at another window size.
        s.Key(SDL_SCANCODE_W, true);
        for (int i = 0; i < 40; ++i) {
            s.Motion(7, i % 3 - 1);
            s.Frames(1);
        }
        s.Button(true, 640, 360);
        s.Frames(30);
        s.Button(false, 640, 360);
        s.Key(SDL_SCANCODE_W, false);
        s.Resize(1600, 900);
        s.Key(SDL_SCANCODE_ESCAPE, true);
        s.Key(SDL_SCANCODE_ESCAPE, false);
        s.Frames(20);
        s.Key(SDL_SCANCODE_ESCAPE, true);
        s.Key(SDL_SCANCODE_ESCAPE, false);
        s.Key(SDL_SCANCODE_D, true);
        s.Frames(60);
        recorded = s.recorder->Finish();
    }
    std::ifstream in(dir / "session.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    for (const char* kind : {"\"step\"", "\"screen\"", "\"pointer\"", "\"click\"", "\"fps\"", "\"check\""})
        EXPECT_NE(text.str().find(kind), std::string::npos) << "the session has " << kind << " lines";

    Replayed first = Replay(dir / "session.jsonl");
    Replayed second = Replay(dir / "session.jsonl");
    EXPECT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("replay: " + Describe(recorded) + "\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("the same end state as the recording"), std::string::npos) << first.out;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.code, 0);
}

// The comparison sees a changed input: the same file without the consent's tap.
TEST(InputRecording, AReplayOfAlteredInputSaysItDiffers) {
    test::TempDir dir;
    {
        WindowSession s(dir, 3);
        s.Frames(20);
        ASSERT_TRUE(s.Click("/ConsentCanvas/Consent/Dialog/BtnYes"));
        s.Frames(100);
        s.recorder->Finish();
    }
    std::ifstream in(dir / "session.jsonl");
    std::string line, altered;
    bool dropped = false;
    while (std::getline(in, line)) {
        // The consent's tap never reaches the game.
        if (!dropped && line.find("\"pointer\"") != std::string::npos) {
            dropped = true;
            continue;
        }
        altered += line + "\n";
    }
    ASSERT_TRUE(dropped);
    dir.Write("altered.jsonl", altered);
    Replayed r = Replay(dir / "altered.jsonl");
    EXPECT_EQ(r.code, 1) << r.out;
    // The tap came at frame 20: the first check after it, at frame 60, no longer holds.
    EXPECT_NE(r.out.find("went another way than the recording by frame 60 "), std::string::npos) << r.out;
}

// A recording that is not one fails with the file and line; a cut-off one (the session crashed)
// still plays to where it stopped.
TEST(InputRecording, BadLinesNameTheFileAndLine) {
    const std::string header =
        R"({"recording": "sector-strike input", "version": 1, "seed": 1, "profile": []})";
    std::string deep = R"({"frame": 0, "driver": )";
    for (int i = 0; i < 200; ++i) deep += "[";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "r.jsonl:0: empty"},
        {R"({"recording": "something else"})", "r.jsonl:1: not a sector-strike input recording"},
        {R"({"recording": "sector-strike input", "version": 2, "seed": 1, "profile": []})",
         "r.jsonl:1: version 2"},
        {header + "\n{\"frame\": 3, \"step\": 0.01}", "r.jsonl:2: frame 3 out of order"},
        {header + "\n{\"frame\": 0, \"step\": 0.01}\n{\"frame\": 0, \"step\": 0.01}",
         "r.jsonl:3: frame 0 out of order"},
        {header + "\n{\"frame\": 0, \"step\": -1}", "r.jsonl:2: \"step\" must not be negative"},
        {header + "\n{\"frame\": 0, \"jump\": true}", "r.jsonl:2: unknown input \"jump\""},
        {header + "\n{\"frame\": 0, \"pointer\": {\"phase\": \"hover\", \"id\": 0, \"at\": [1, 2]}}",
         "r.jsonl:2: \"phase\" is down, move or up"},
        {header + "\n{\"frame\": 0, \"screen\": [1e300, 5]}", "r.jsonl:2: \"screen\" is out of range"},
        {header + "\n{\"frame\": 0, \"step\": 0.01", "r.jsonl:2: malformed JSON"},
        {header + "\n" + deep, "r.jsonl:2: nested deeper than 64 levels"},
        {header + "\n{\"frame\": 0, \"end\": {\"profile\": \"0\", \"scene\": \"1\"}}",
         "r.jsonl:2: \"end\" needs"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("r.jsonl", c.text);
        try {
            Recording::Read(dir / "r.jsonl");
            ADD_FAILURE() << "read without complaint: " << c.text.substr(0, 120);
        } catch (const RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }

    test::TempDir dir;
    dir.Write("cut.jsonl", header + "\n{\"frame\": 0, \"step\": 0.02}\n{\"frame\": 1, \"step\": 0.02}\n");
    Replayed r = Replay(dir / "cut.jsonl");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("no end state (the session stopped during frame 2)"), std::string::npos) << r.out;
}

// The game's own command line: a driver session and the built-in player's games, each recorded
// and replayed; the replay keeps the recorded profile in memory and leaves the file alone.
TEST(InputRecording, DriverAndAutoplaySessionsReplayFromTheCommandLine) {
    test::TempDir dir;
    const std::string profile = (dir / "p.db").string();
    test::GameRun driven = test::RunGame(
        {"--headless", "--drive", "--profile", profile, "--record", (dir / "driver.jsonl").string()},
        R"({"op": "frames", "n": 5})"
        "\n"
        R"({"op": "click", "path": "/ConsentCanvas/Consent/Dialog/BtnYes"})"
        "\n"
        R"({"op": "until", "scene": "MainMenu", "timeout": 20})"
        "\n"
        R"({"op": "setpref", "key": "currentCash", "int": 777})"
        "\n"
        R"({"op": "pref", "key": "currentCash"})"
        "\n"
        R"({"op": "frames", "n": 30})"
        "\n");
    ASSERT_EQ(driven.exitCode, 0) << driven.err;
    test::GameRun played =
        test::RunGame({"--headless", "--autoplay", "--missions", "1", "--seed", "1", "--profile", profile,
                       "--log", (dir / "log").string(), "--record", (dir / "autoplay.jsonl").string()});
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const auto stamp = std::filesystem::last_write_time(profile);

    for (const char* file : {"driver.jsonl", "autoplay.jsonl"}) {
        test::GameRun replay =
            test::RunGame({"--replay", (dir / file).string(), "--log", (dir / "log").string()});
        EXPECT_EQ(replay.exitCode, 0) << file << "\n" << replay.out << replay.err;
        EXPECT_NE(replay.out.find("replay: the same end state as the recording"), std::string::npos)
            << file << "\n"
            << replay.out;
    }
    EXPECT_EQ(std::filesystem::last_write_time(profile), stamp);

    // The recording brings its own seed and profile.
    test::GameRun both = test::RunGame({"--replay", (dir / "driver.jsonl").string(), "--seed", "2"});
    EXPECT_EQ(both.exitCode, 2);
}

}  // namespace
}  // namespace ss
