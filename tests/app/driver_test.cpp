/*
 * Runs the game with a command line and scripted standard input, then checks its replies, exit
 * code, error text and log. The fixture writes a small content folder and a separate profile
 * folder, and a test may overwrite a scene before it starts the run. Commands go in as one JSON
 * object per line, and replies come back in the same order, so reply i belongs to command i. The
 * command-line tests at the end use no fixture and run the game directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/reflection.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class DriverTest : public ::testing::Test {
protected:
    // Start comes first in the build list and is the scene a session opens in. Hidden begins
    // inactive so that tests can switch it on and can check that paths reach inactive objects.
    DriverTest() {
        content.Write("build.json", R"({"scenes": ["Start", "Next"]})");
        content.Write("scenes/Start.json", R"({"objects": [
            {"name": "Root", "tag": "Boss", "transform": {"position": [1, 2, 3]},
             "children": [{"name": "Hidden", "active": false}]}]})");
        content.Write("scenes/Next.json", R"({"objects": [{"name": "Other"}]})");
    }
    // The whole script is handed over at once, so a command cannot depend on an earlier reply.
    // Each line of standard output must parse as JSON, which means that stray output there breaks
    // the test. The run is kept in last for its exit code and error text.
    std::vector<Json> Drive(const std::vector<std::string>& commands) {
        std::string input;
        for (const auto& c : commands) input += c + "\n";
        last = test::RunGame({"--headless", "--drive", "--content", content.path().string(), "--profile",
                              (profileDir / "profile.db").string()},
                             input);
        std::vector<Json> replies;
        for (const auto& l : last.lines()) replies.push_back(Json::parse(l));
        return replies;
    }
    test::TempDir content, profileDir;
    test::GameRun last;
};

TEST_F(DriverTest, OneReplyPerCommandAndTheGameAdvancesOnlyWhenAsked) {
    auto r =
        Drive({R"({"op": "scene"})", R"({"op": "frames", "n": 3})", R"({"op": "wait", "seconds": 0.5})",
               R"({"op": "object", "path": "/Root"})", R"({"op": "get", "tag": "Boss", "field": "position"})",
               R"({"op": "set", "path": "/Root/Hidden", "field": "active", "value": true})",
               R"({"op": "find", "tag": "Boss"})", R"({"op": "setpref", "key": "currentCash", "int": 500})",
               R"({"op": "events"})", R"({"op": "pref", "key": "currentCash"})",
               R"({"op": "pref", "key": "nothing"})", R"({"op": "quit"})", R"({"op": "scene"})"});
    // Thirteen commands were sent. The scene command after quit gets no reply, which leaves
    // twelve.
    ASSERT_EQ(r.size(), 12u) << last.out << last.err;  // nothing after quit
    for (const Json& j : r) EXPECT_TRUE(j["ok"].get<bool>()) << j.dump();
    EXPECT_EQ(r[0]["value"], "Start");
    EXPECT_EQ(r[1]["value"]["frame"], 3);
    // Waiting half a second runs 30 frames at 60 a second, on top of the 3 before: 33. The time is
    // the game's own and not the clock's.
    EXPECT_EQ(r[2]["value"]["frame"], 33);
    // Children are listed whether active or not: Hidden is switched on only by a later command.
    EXPECT_EQ(r[3]["value"]["children"], Json::array({"Hidden"}));
    EXPECT_EQ(r[4]["value"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(r[6]["value"][0]["path"], "/Root");
    EXPECT_EQ(r[8]["value"]["next"], 0);  // no ad or analytics call in a scene without them
    EXPECT_EQ(r[9]["value"], (Json{{"type", "int"}, {"value", 500}}));
    // A preference that was never set is an ordinary answer of type "missing", not an error.
    EXPECT_EQ(r[10]["value"], (Json{{"type", "missing"}}));
    EXPECT_EQ(last.exitCode, 0);
}

TEST_F(DriverTest, ErrorsAreRepliesAndNeverEndTheSession) {
    auto r = Drive({R"({"op": "fly"})", R"({"op": "object", "path": "/Nowhere"})",
                    R"({"op": "get", "path": "/Root", "field": "colour"})",
                    R"({"op": "get", "type": "Gizmo", "field": "x"})", R"({"op": "frames", "n": "many"})",
                    R"(not json)",
                    R"({"op": "until", "path": "/Root", "field": "name", "equals": "x", "timeout": 0.1})",
                    R"({"op": "click", "path": "/Root"})", R"({"op": "hit", "path": "/Root", "damage": 5})",
                    R"({"op": "toggle", "path": "/Root/Hidden", "value": 1})", R"({"op": "scene"})"});
    ASSERT_EQ(r.size(), 11u) << last.out;
    std::vector<std::string> errors;
    // The last reply is left out because the closing scene command has to succeed, which proves
    // that the session outlived the ten errors. Writing i + 1 < size also keeps the bound from
    // wrapping if there were no replies.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        EXPECT_FALSE(r[i]["ok"].get<bool>()) << r[i].dump();
        errors.push_back(r[i]["error"].get<std::string>());
    }
    EXPECT_EQ(errors[0], "unknown op fly");
    EXPECT_EQ(errors[1], "no object at /Nowhere");
    EXPECT_NE(errors[2].find("unknown field colour"), std::string::npos);
    EXPECT_EQ(errors[3], "unknown type Gizmo");
    EXPECT_EQ(errors[4], "\"n\" must be a number");
    EXPECT_NE(errors[5].find("malformed JSON"), std::string::npos);
    EXPECT_EQ(errors[6], "timeout");
    EXPECT_EQ(errors[7], "no control at /Root");
    EXPECT_EQ(errors[8], "no collider at /Root");
    // The message says "no toggle" and not "no object", so the inactive Hidden was found by its
    // path.
    EXPECT_EQ(errors[9], "no toggle at /Root/Hidden");
    EXPECT_TRUE(r[10]["ok"].get<bool>());
    EXPECT_EQ(last.exitCode, 0);  // end of input ends the session
}

TEST_F(DriverTest, HostileLinesGetOneErrorReplyEachAndTheSessionGoesOn) {
    // The scene gets a Rigidbody so that the velocity case below is refused for its number and not
    // for an unknown or absent component.
    content.Write("scenes/Start.json", R"({"objects": [
        {"name": "Root", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})");
    // The brackets are balanced, so the text is well-formed JSON and can be refused for its depth
    // alone. A parser that recursed a million levels could exhaust the stack.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    // Several integers sit just past a type's range, where a plain narrowing would give a
    // harmless-looking value: 4294967297 is 2^32 + 1 and would become 1, and 4294967296 would
    // become layer 0. The frame limit, 216000, is 3600 seconds at 60 frames each, the same hour
    // that bounds the waits.
    struct Case {
        std::string line;
        std::string error;  // the reply's error starts with this
    } cases[] = {
        {R"({"op": "frames", "n": 1e999})", "malformed JSON: number 1e999 out of range at line 1, column 23"},
        {"{\"op\": \"scene\", \"x\": \"\xff\"}", "malformed JSON: parse error"},
        {"\xff", "malformed JSON: parse error"},
        {R"({"op": "until", "path": "/", "active": true, "timeout": 0, "x": )" + deep + "}",
         "malformed JSON: nested deeper than 64 levels"},
        {R"({"op": "frames", "n": 1e10})", "\"n\" must be a whole number of frames from 0 to 216000"},
        {R"({"op": "frames", "n": 2000000000})", "\"n\" must be a whole number of frames from 0 to 216000"},
        {R"({"op": "wait", "seconds": 1e300})", "\"seconds\" must be from 0 to 3600 seconds"},
        {R"({"op": "until", "scene": "Next", "timeout": 1e300})",
         "\"timeout\" must be from 0 to 3600 seconds"},
        {R"({"op": "setpref", "key": "k", "int": 4294967297})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "setpref", "key": "k", "int": 9223372036854775807})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "setpref", "key": "k", "int": 18446744073709551615})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "set", "path": "/Root", "field": "position", "value": [1e30, -1e30, 0]})",
         "position: each coordinate must be within 1000000"},
        {R"({"op": "set", "type": "Rigidbody", "field": "velocity", "value": [1e300, 0, 0]})",
         "Rigidbody.velocity: number out of range"},
        {R"({"op": "set", "path": "/Root", "field": "layer", "value": 4294967296})",
         "layer: integer out of range"},
        {R"({"op": "message", "path": "/Root", "name": "X", "arg": 1e300})", "\"arg\" out of range"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    // The three commands added here check that a refused line left nothing behind: no preference
    // k, the position still at zero, and a frame count of 1 that comes from the last command
    // alone.
    lines.push_back(R"({"op": "pref", "key": "k"})");
    lines.push_back(R"({"op": "get", "path": "/Root", "field": "position"})");
    lines.push_back(R"({"op": "frames", "n": 1})");
    auto r = Drive(lines);  // every reply parses: valid UTF-8 JSON
    // The error text is cut to 2000 characters because the input holds a line of two million,
    // which could otherwise flood the failure message.
    ASSERT_EQ(r.size(), std::size(cases) + 3) << last.err.substr(0, 2000);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(r[i]["ok"].get<bool>()) << i << ": " << r[i].dump();
        // Only the start is compared, since a parser's message may go on with details. A reply
        // without an error yields an empty string here and fails the check without throwing.
        EXPECT_EQ(r[i].value("error", "").substr(0, cases[i].error.size()), cases[i].error)
            << i << ": " << r[i].dump();
    }
    EXPECT_EQ(r[std::size(cases)]["value"], (Json{{"type", "missing"}}));
    EXPECT_EQ(r[std::size(cases) + 1]["value"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(r[std::size(cases) + 2]["value"]["frame"], 1);
    EXPECT_EQ(last.exitCode, 0);
}

// A button, a second one half under a picture, laid out for a 960x540 headless screen (half the
// canvas's reference size): rect reports what the UI lays out, tap reaches only what a finger would.
TEST_F(DriverTest, TapGoesThroughTheHitTestAndRectIsTheLaidOutRectangle) {
    // Each element is 200 by 100 canvas units, placed by its bottom-left corner at the given x and
    // at y 100. The extra components must begin with a comma, as they follow the Image.
    auto element = [](const std::string& name, float x, const std::string& comps) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100], "anchoredPosition": [)" +
               std::to_string(x) + R"(, 100]}, {"type": "Image"})" + comps + "]}";
    };
    auto opens = [](const std::string& flag) {
        return R"(, {"type": "Button", "onClick": [{"target": "/)" + flag +
               R"(", "method": "SetActive", "arg": true}]})";
    };
    // Covered spans x 400 to 600 and Cover, drawn later and so on top, spans 450 to 650. The
    // centre at 500 is hidden, and only the strip from 400 to 450 can be reached.
    content.Write("scenes/Start.json", R"({"objects": [{"name": "Opened", "active": false},
        {"name": "Reached", "active": false},
        {"name": "UI", "components": [{"type": "Canvas", "screenMatchMode": "expand"}], "children": [)" +
                                           element("Open", 100, opens("Opened")) + "," +
                                           element("Covered", 400, opens("Reached")) + "," +
                                           element("Cover", 450, "") + "]}]}");
    const std::vector<std::string> args = {"--headless", "--drive",
                                           "--window",   "960x540",
                                           "--content",  content.path().string(),
                                           "--profile",  (profileDir / "p.db").string()};
    // The game is run directly here because Drive passes no window size. The point (210, 75) is
    // (420, 150) on the canvas, inside the uncovered strip.
    last = test::RunGame(args, R"({"op": "rect", "path": "/UI/Open"}
{"op": "tap", "path": "/UI/Covered"}
{"op": "tap", "path": "/UI/Open"}
{"op": "frames", "n": 1}
{"op": "get", "path": "/Opened", "field": "active"}
{"op": "get", "path": "/Reached", "field": "active"}
{"op": "tap", "x": 210, "y": 75}
{"op": "frames", "n": 1}
{"op": "get", "path": "/Reached", "field": "active"}
{"op": "tap", "x": 900, "y": 500}
{"op": "tap", "x": 900}
{"op": "rect", "path": "/Opened"}
)");
    std::vector<Json> r;
    for (const auto& l : last.lines()) r.push_back(Json::parse(l));
    ASSERT_EQ(r.size(), 12u) << last.out << last.err;
    // The canvas is drawn at half size, so the corner (100, 100) becomes (50, 50) and the size 200
    // by 100 becomes 100 by 50.
    EXPECT_EQ(r[0]["value"], (Json{{"x", 50.0}, {"y", 50.0}, {"width", 100.0}, {"height", 50.0}}));
    EXPECT_EQ(r[1]["error"], "the centre of /UI/Covered is covered by /UI/Cover");
    // The tap lands on the rectangle's centre: 50 + 100 / 2 = 100 and 50 + 50 / 2 = 75.
    EXPECT_EQ(r[2]["value"], (Json{{"x", 100.0}, {"y", 75.0}, {"control", "/UI/Open"}}));
    EXPECT_EQ(r[4]["value"], true) << "the tap clicked at the next frame";
    EXPECT_EQ(r[5]["value"], false) << "the refused tap did nothing";
    EXPECT_EQ(r[6]["value"]["control"], "/UI/Covered") << "its uncovered edge is reached";
    EXPECT_EQ(r[8]["value"], true);
    EXPECT_EQ(r[9]["value"]["control"], nullptr) << "a tap on nothing is still a tap";
    // This tap gave x without y, and half a position is refused.
    EXPECT_FALSE(r[10]["ok"].get<bool>());
    EXPECT_EQ(r[11]["error"], "/Opened is not a UI element (no RectTransform under a canvas)");
}

TEST_F(DriverTest, ValidateReportsEveryBrokenSceneWithFileAndPlace) {
    // The game's own content passing is checked with the content; here a broken scene must be named.
    content.Write("scenes/Next.json",
                  R"({"objects": [{"name": "Other", "components": [{"type": "Nope"}]}]})");
    auto bad = test::RunGame({"--validate", "--content", content.path().string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("scenes/Next.json: /Other: unknown component type \"Nope\""), std::string::npos)
        << bad.out;
}

// A terminal shows the run's own output; the game's diagnostic lines go to the log file, which the
// first line names, or to the terminal as well with --verbose.
TEST(GameCommandLine, DiagnosticLinesGoToTheLogFileUnlessVerbose) {
    test::TempDir dir;
    const std::string profile = (dir / "profile.db").string();
    // Without a newline, find returns npos and substr then gives the whole text, so a one-line
    // message works too.
    auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };

    // The headless demo, as scripts/play runs it without a display.
    const std::vector<std::string> demo = {"--headless", "--autoplay", "--missions",
                                           "1",          "--profile",  profile};
    test::GameRun quiet = test::RunGame(demo);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.lines().size(), 2u)
        << "a mission line and the summary, no progress line off a terminal:\n"
        << quiet.out;
    EXPECT_EQ(firstLine(quiet.err), "sector-strike: the log is in " + quiet.defaultLogPath);
    EXPECT_EQ(quiet.err.find("[info]"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.defaultLog.find("[info]"), std::string::npos) << quiet.defaultLog;

    std::vector<std::string> args = demo;
    args.push_back("--verbose");
    test::GameRun verbose = test::RunGame(args);
    // With --verbose the lines are copied to the terminal, not moved: the log file must still have
    // them.
    EXPECT_NE(verbose.err.find("[info]"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.defaultLog.find("[info]"), std::string::npos);

    args = demo;
    args.insert(args.end(), {"--log", (dir / "game.log").string()});
    test::GameRun named = test::RunGame(args);
    EXPECT_EQ(named.err, "") << "nothing to say when the log is where it was asked to go";
    // A named log replaces the default one, so nothing may be written there.
    EXPECT_EQ(named.defaultLog, "");
    std::ifstream log(dir / "game.log");
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[info]"), std::string::npos);
}

TEST(GameCommandLine, UnreadableProfileAndBadArgumentsExitWithTwo) {
    test::TempDir dir;
    // The file exists and can be opened but is no database, so the failure comes from its content.
    // The message must name the path, so that a player can tell which file is meant.
    dir.Write("profile.db", "this is not a database");
    auto bad = test::RunGame({"--headless", "--frames", "1", "--profile", (dir / "profile.db").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find((dir / "profile.db").string()), std::string::npos) << bad.err;
    // Failing to start gives 2, which a script can tell apart from the 1 of a failed validation.
    EXPECT_EQ(test::RunGame({"--no-such-flag"}).exitCode, 2);
}

}  // namespace
}  // namespace ss
