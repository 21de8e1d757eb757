// The executable in a window: real pixels of the main menu and of a level, read back from the
// driver's screenshots and compared with where the content's layout puts things.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "support/gl_test_context.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss::test {
namespace {

// The driven game's window and the Layout's screen share this size, so a layout rectangle can be
// used directly as pixel coordinates in a screenshot.
constexpr int kWidth = 960, kHeight = 540;

// A variable that is set but empty counts as no display, the same as an unset one.
bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// This is a macro because FAIL and GTEST_SKIP return from the function they stand in; inside a
// helper function they would leave only the helper and the test would go on. Where GL is required
// the missing display is a failure, elsewhere a skip.
#define SS_REQUIRE_DISPLAY()                                               \
    do {                                                                   \
        if (!HaveDisplay()) {                                              \
            if (GlRequired()) FAIL() << "no display for the window tests"; \
            GTEST_SKIP() << "no display for the window tests";             \
        }                                                                  \
    } while (0)

// The game in a window under the driver, from a fresh profile through the consent dialog.
GameRun Drive(const TempDir& dir, const std::vector<std::string>& commands) {
    // The driver reads one JSON command per line. The raw string ends with a line break, so the
    // first command of the caller starts on a line of its own.
    std::string input = R"({"op": "frames", "n": 2}
{"op": "click", "path": "/ConsentCanvas/Consent/Dialog/BtnYes"}
{"op": "until", "scene": "MainMenu", "timeout": 10}
{"op": "frames", "n": 2}
{"op": "click", "path": "/MenuCanvas/Language/BtnOk"}
)";
    for (const std::string& c : commands) input += c + "\n";
    // Quit goes last, so the run ends by itself after the caller's commands and leaves an exit
    // code to check.
    input += R"({"op": "quit"})";
    return RunGame({"--drive", "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                    "--profile", (dir / "profile.db").string()},
                   input);
}

// Looks at every reply with EXPECT rather than ASSERT, so one run reports all the commands that
// failed, each with the game's error output.
void ExpectAllOk(const GameRun& run) {
    for (const std::string& line : run.lines())
        EXPECT_NE(line.find(R"("ok":true)"), std::string::npos) << line << "\n" << run.err;
}

// Where the layout puts an element at the window's size, from the content loaded here.
class Layout {
public:
    // Uses a profile of its own, layout.db, beside the driven game's profile.db, so building the
    // layout does not touch the profile the game played on. With env 0 it stays at the main menu
    // and level is ignored.
    explicit Layout(const TempDir& dir, int env = 0, int level = 0) {
        AppOptions o;
        o.contentDir = SS_CONTENT_DIR;
        o.profilePath = dir / "layout.db";
        world_ = CreateGameWorld(o);
        world_->GetService<UiSystem>()->SetScreenSize(kWidth, kHeight);
        world_->prefs().SetInt(keys::IsFirstTime, 1);
        EXPECT_TRUE(world_->sceneManager().LoadSceneNow("Consent"));
        if (env) {
            UserStatsHolder::Instance.Get()->selectedEnvID = env;
            UserStatsHolder::Instance.Get()->selectedLevelID = level;
            world_->prefs().SetInt(keys::ClickedLevel, level);
        }
        // A non-zero env leads to this one level scene whatever its number; env and level only
        // fill the carry-over record.
        EXPECT_TRUE(world_->sceneManager().LoadSceneNow(env ? "1_scifi1" : "MainMenu"));
        world_->Step(1.0 / 60);
    }
    // The element's rectangle in picture rows from the top.
    Rect Of(std::string_view path) {
        World::Scope scope(*world_);
        GameObject* o = world_->Find(path);
        EXPECT_NE(o, nullptr) << path;
        RectTransform* t = o ? o->GetComponent<RectTransform>() : nullptr;
        // A missing element has already been recorded as a failure or has no rectangle. The empty
        // result then stops the caller at its check that the width is above 20, before pixels are
        // compared.
        if (!t) return {};
        Rect r = t->ScreenRect();
        // The screen rectangle counts y upwards from the bottom, a picture counts rows downwards.
        // With a height of 540, a rectangle at y 100 and 40 high has yMax 140 and comes back at y
        // 400, covering rows 400 to 440.
        return {r.x, kHeight - r.yMax(), r.width, r.height};
    }

private:
    std::unique_ptr<World> world_;
};

// Sums the differences of the three colour channels and leaves alpha out. A shift of 0.03 in each
// channel gives 0.09, just over the 0.08 the tests ask for between two different surfaces.
float Distance(Color a, Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Drops the fraction and clamps to the picture, so x 960 in a picture 960 wide reads column 959
// instead of running past the row.
Color At(const Texture& t, float x, float y) {
    int px = std::clamp(static_cast<int>(x), 0, t.width - 1),
        py = std::clamp(static_cast<int>(y), 0, t.height - 1);
    return t.GetPixel(px, py);
}

TEST(WindowTest, TheMainMenusButtonsAppearWhereTheLayoutPutsThem) {
    SS_REQUIRE_DISPLAY();
    TempDir dir;
    GameRun run = Drive(dir, {R"({"op": "frames", "n": 20})",
                              R"({"op": "screenshot", "file": ")" + (dir / "menu.png").string() + "\"}"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectAllOk(run);
    auto shot = LoadTextureFile(dir / "menu.png", "menu.png");
    // The size is asserted first, since the layout's coordinates mean nothing in a picture of
    // another size.
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);

    Layout layout(dir);
    for (const char* button : {"/MenuCanvas/MMPanel/BtnArmoury", "/MenuCanvas/MMPanel/BtnQuit",
                               "/MenuCanvas/MMPanel/BtnRate", "/MenuCanvas/MMPanel/BtnMore"}) {
        SCOPED_TRACE(button);
        Rect r = layout.Of(button);
        ASSERT_GT(r.width, 20);
        ASSERT_GT(r.height, 20);
        // Samples lie on the button's middle row. A button from x 100 to 300 is read at 104 and
        // 296 inside, and at 95 and 305 outside.
        const float y = r.y + r.height * 0.5f, inset = 4, gap = 5;
        // The panel just inside either end (clear of the caption) against the view just outside it.
        for (auto [inside, outside] :
             {std::pair{r.x + inset, r.x - gap}, std::pair{r.xMax() - inset, r.xMax() + gap}}) {
            // A button at the window's edge has no view beyond it; At would clamp to the edge
            // pixel and compare the button with itself or its border.
            if (outside < 0 || outside >= kWidth) continue;
            Color in = At(*shot, inside, y), out = At(*shot, outside, y);
            EXPECT_GT(Distance(in, out), 0.08f) << "at x " << inside << " / " << outside << ", y " << y;
        }
        // Both ends of the button are the same panel.
        EXPECT_LT(Distance(At(*shot, r.x + inset, y), At(*shot, r.xMax() - inset, y)), 0.06f);
    }
}

TEST(WindowTest, ALevelShowsALitSceneUnderTheHud) {
    SS_REQUIRE_DISPLAY();
    TempDir dir;
    // One run gives two pictures, before and after a touch, so the same pixel can be compared in
    // both. The waits for the scene and for the player are needed because loading and the opening
    // episode take a varying number of frames.
    GameRun run =
        Drive(dir, {R"({"op": "click", "path": "/MenuCanvas/MMPanel/BtnPlay"})",
                    R"({"op": "click", "path": "/MenuCanvas/EnvPanel/Env1"})",
                    R"({"op": "click", "path": "/MenuCanvas/LevelPanel/Pages/Page0/Level_1"})",
                    R"({"op": "until", "scene": "1_scifi1", "timeout": 15})", R"({"op": "frames", "n": 5})",
                    R"({"op": "click", "path": "/MainCanvas/Tutorial/BtnOk"})",
                    // The opening episode plays, then hands the level to the player.
                    R"({"op": "until", "path": "/Player", "active": true, "timeout": 30})",
                    R"({"op": "frames", "n": 30})",
                    R"({"op": "screenshot", "file": ")" + (dir / "level.png").string() + "\"}",
                    // A finger's touch brings the touch buttons back.
                    R"({"op": "tap", "x": 640, "y": 360})", R"({"op": "frames", "n": 2})",
                    R"({"op": "screenshot", "file": ")" + (dir / "touch.png").string() + "\"}"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectAllOk(run);
    auto shot = LoadTextureFile(dir / "level.png", "level.png");
    ASSERT_EQ(shot->width, kWidth);

    // The 3D view between the HUD's top and bottom rows: shaded surfaces, not one flat colour.
    std::set<uint32_t> colours;
    // Covers rows 135 to 269 and columns 120 to 839, reading every second pixel in both
    // directions.
    for (int y = kHeight / 4; y < kHeight / 2; y += 2)
        for (int x = kWidth / 8; x < kWidth * 7 / 8; x += 2) {
            Color c = shot->GetPixel(x, y);
            // Each channel is cut to 0..63 and packed into six bits, so tiny differences do not
            // count as new shades. Red 0.5, green 0.25 and blue 0 become 31, 15 and 0, packed as
            // 127936.
            colours.insert(static_cast<uint32_t>(c.r * 63) << 12 | static_cast<uint32_t>(c.g * 63) << 6 |
                           static_cast<uint32_t>(c.b * 63));
        }
    EXPECT_GT(colours.size(), 60u) << "a lit scene has many shades";

    // Environment 1 and level 1 are the ones the script clicked, so the HUD is laid out for the
    // same level.
    Layout layout(dir, 1, 1);
    // The health bar's red fill, where the HUD puts it.
    Rect bar = layout.Of("/MainCanvas/HUD/HealthFrame/HealthBar");
    ASSERT_GT(bar.width, 20);
    Color health = At(*shot, bar.x + bar.width * 0.1f, bar.y + bar.height * 0.5f);
    // High red alone would also pass for white or yellow; the limit on green rules those out.
    EXPECT_GT(health.r, 0.6f);
    EXPECT_LT(health.g, 0.4f);
    // A window is played with the mouse and keyboard: the key-hint strip's light text is shown.
    Rect hints = layout.Of("/MainCanvas/HUD/KeyHints/Text");
    ASSERT_GT(hints.width, 20);
    float brightest = 0;
    for (float y = hints.y; y < hints.y + hints.height; y += 1)
        for (float x = hints.x; x < hints.x + hints.width; x += 1) {
            Color c = At(*shot, x, y);
            // The weakest channel is what counts: pure red scores 0, and only a light, nearly
            // colourless pixel gets past 0.7. The maximum over the whole rectangle is taken
            // because the letters cover just part of it.
            brightest = std::max(brightest, std::min({c.r, c.g, c.b}));
        }
    EXPECT_GT(brightest, 0.7f);
    // After the touch, the fire control differs from the view around it.
    auto touched = LoadTextureFile(dir / "touch.png", "touch.png");
    Rect fire = layout.Of("/MainCanvas/HUD/BtnFire");
    ASSERT_GT(fire.width, 20);
    Color centre = At(*touched, fire.x + fire.width * 0.5f, fire.y + fire.height * 0.5f);
    Color left = At(*touched, fire.x - 8, fire.y + fire.height * 0.5f);
    EXPECT_GT(Distance(centre, left), 0.08f) << run.defaultLog;
    // The same pixel as the centre sample, taken from the picture before the touch. Without this
    // check a fire control that was drawn all along would pass.
    Color before = At(*shot, fire.x + fire.width * 0.5f, fire.y + fire.height * 0.5f);
    EXPECT_GT(Distance(centre, before), 0.08f) << "the fire control was not drawn before the touch";
}

// Does not ask for a display, because each run here is expected to be refused its screenshot and
// that can be checked on a machine without one.
TEST(WindowTest, ScreenshotsNeedAWindow) {
    TempDir dir;
    const std::string profile = (dir / "profile.db").string();
    GameRun headless = RunGame(
        {"--headless", "--frames", "2", "--screenshot", (dir / "a.png").string(), "--profile", profile});
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_NE(headless.err.find("needs a display"), std::string::npos) << headless.err;

    // Without a display, headless is the default and the driver's screenshot says why it cannot.
    std::optional<std::string> display;
    // The value is copied into a string, since the pointer from getenv may no longer be valid once
    // the variable is removed. An unset variable stays an empty optional and is not put back
    // later.
    if (const char* d = std::getenv("DISPLAY")) display = d;
    unsetenv("DISPLAY");
    GameRun none = RunGame({"--frames", "2", "--screenshot", (dir / "b.png").string(), "--profile", profile});
    GameRun driven = RunGame({"--drive", "--profile", profile}, R"({"op": "screenshot", "file": ")" +
                                                                    (dir / "c.png").string() +
                                                                    R"("})"
                                                                    "\n");
    // Restored before the checks: a failing ASSERT returns from the test and would leave the
    // variable removed for the tests that follow in this process.
    if (display) setenv("DISPLAY", display->c_str(), 1);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("needs a display"), std::string::npos) << none.err;
    // Under the driver the refusal arrives as a reply line, not as an exit code, and the single
    // command must have given exactly one before it is indexed.
    ASSERT_EQ(driven.lines().size(), 1u) << driven.out << driven.err;
    EXPECT_NE(driven.lines()[0].find("needs a window"), std::string::npos) << driven.lines()[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}

TEST(WindowTest, TheDriversScreenshotReportsAFileItCannotWrite) {
    SS_REQUIRE_DISPLAY();
    TempDir dir;
    GameRun run = RunGame({"--drive", "--window", "320x200", "--profile", (dir / "profile.db").string()},
                          R"({"op": "frames", "n": 1}
{"op": "screenshot", "file": ")" +
                              (dir / "no-such-dir" / "x.png").string() + R"("}
{"op": "screenshot"}
{"op": "screenshot", "file": ")" +
                              (dir / "ok.png").string() + R"("}
)");
    // Four commands give four replies in order: the frame, a path in a folder that does not exist,
    // a command with no file, and a good path. A refused screenshot does not end the session, so
    // the last one still has to work.
    ASSERT_EQ(run.lines().size(), 4u) << run.out << run.err;
    EXPECT_NE(run.lines()[1].find("cannot write the screenshot"), std::string::npos) << run.lines()[1];
    EXPECT_NE(run.lines()[2].find(R"("ok":false)"), std::string::npos) << run.lines()[2];
    // The whole reply is compared, so a success that carries an extra value or message fails too.
    EXPECT_EQ(run.lines()[3], R"({"ok":true,"value":null})");
    auto shot = LoadTextureFile(dir / "ok.png", "ok.png");
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 200);

    // From the command line: the frame after --frames N, then the game ends.
    GameRun cli = RunGame({"--window", "320x200", "--frames", "3", "--dt", "0.02", "--screenshot",
                           (dir / "cli.png").string(), "--profile", (dir / "profile.db").string()});
    // Here the outcome shows in the exit code and the written picture, as there are no driver
    // replies to read.
    EXPECT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(LoadTextureFile(dir / "cli.png", "cli.png")->width, 320);
}

}  // namespace
}  // namespace ss::test
