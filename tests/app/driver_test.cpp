#include <gtest/gtest.h>

#include "engine/core/reflection.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class DriverTest : public ::testing::Test {
protected:
    DriverTest() {
        content.Write("build.json", R"({"scenes": ["Start", "Next"]})");
        content.Write("scenes/Start.json", R"({"objects": [
            {"name": "Root", "tag": "Boss", "transform": {"position": [1, 2, 3]},
             "children": [{"name": "Hidden", "active": false}]}]})");
        content.Write("scenes/Next.json", R"({"objects": [{"name": "Other"}]})");
    }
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
    auto r = Drive({R"({"op": "scene"})", R"({"op": "frames", "n": 3})", R"({"op": "wait", "seconds": 0.5})",
                    R"({"op": "object", "path": "/Root"})", R"({"op": "get", "tag": "Boss", "field": "position"})",
                    R"({"op": "set", "path": "/Root/Hidden", "field": "active", "value": true})",
                    R"({"op": "find", "tag": "Boss"})", R"({"op": "setpref", "key": "currentCash", "int": 500})", R"({"op": "events"})",
                    R"({"op": "pref", "key": "currentCash"})", R"({"op": "pref", "key": "nothing"})",
                    R"({"op": "quit"})", R"({"op": "scene"})"});
    ASSERT_EQ(r.size(), 12u) << last.out << last.err;  // nothing after quit
    for (const Json& j : r) EXPECT_TRUE(j["ok"].get<bool>()) << j.dump();
    EXPECT_EQ(r[0]["value"], "Start");
    EXPECT_EQ(r[1]["value"]["frame"], 3);
    EXPECT_EQ(r[2]["value"]["frame"], 33);
    EXPECT_EQ(r[3]["value"]["children"], Json::array({"Hidden"}));
    EXPECT_EQ(r[4]["value"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(r[6]["value"][0]["path"], "/Root");
    EXPECT_EQ(r[8]["value"]["next"], 0);  // no ad or analytics call in a scene without them
    EXPECT_EQ(r[9]["value"], (Json{{"type", "int"}, {"value", 500}}));
    EXPECT_EQ(r[10]["value"], (Json{{"type", "missing"}}));
    EXPECT_EQ(last.exitCode, 0);
}

TEST_F(DriverTest, ErrorsAreRepliesAndNeverEndTheSession) {
    auto r = Drive({R"({"op": "fly"})", R"({"op": "object", "path": "/Nowhere"})",
                    R"({"op": "get", "path": "/Root", "field": "colour"})", R"({"op": "get", "type": "Gizmo", "field": "x"})",
                    R"({"op": "frames", "n": "many"})", R"(not json)",
                    R"({"op": "until", "path": "/Root", "field": "name", "equals": "x", "timeout": 0.1})",
                    R"({"op": "click", "path": "/Root"})", R"({"op": "hit", "path": "/Root", "damage": 5})",
                    R"({"op": "toggle", "path": "/Root/Hidden", "value": 1})", R"({"op": "scene"})"});
    ASSERT_EQ(r.size(), 11u) << last.out;
    std::vector<std::string> errors;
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
    EXPECT_EQ(errors[9], "no toggle at /Root/Hidden");
    EXPECT_TRUE(r[10]["ok"].get<bool>());
    EXPECT_EQ(last.exitCode, 0);  // end of input ends the session
}

TEST_F(DriverTest, HostileLinesGetOneErrorReplyEachAndTheSessionGoesOn) {
    content.Write("scenes/Start.json", R"({"objects": [
        {"name": "Root", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})");
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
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
        {R"({"op": "until", "scene": "Next", "timeout": 1e300})", "\"timeout\" must be from 0 to 3600 seconds"},
        {R"({"op": "setpref", "key": "k", "int": 4294967297})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "setpref", "key": "k", "int": 9223372036854775807})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "setpref", "key": "k", "int": 18446744073709551615})", "\"int\" must be a 32-bit integer"},
        {R"({"op": "set", "path": "/Root", "field": "position", "value": [1e30, -1e30, 0]})",
         "position: each coordinate must be within 1000000"},
        {R"({"op": "set", "type": "Rigidbody", "field": "velocity", "value": [1e300, 0, 0]})",
         "Rigidbody.velocity: number out of range"},
        {R"({"op": "set", "path": "/Root", "field": "layer", "value": 4294967296})", "layer: integer out of range"},
        {R"({"op": "message", "path": "/Root", "name": "X", "arg": 1e300})", "\"arg\" out of range"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    lines.push_back(R"({"op": "pref", "key": "k"})");
    lines.push_back(R"({"op": "get", "path": "/Root", "field": "position"})");
    lines.push_back(R"({"op": "frames", "n": 1})");
    auto r = Drive(lines);  // every reply parses: valid UTF-8 JSON
    ASSERT_EQ(r.size(), std::size(cases) + 3) << last.err.substr(0, 2000);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(r[i]["ok"].get<bool>()) << i << ": " << r[i].dump();
        EXPECT_EQ(r[i].value("error", "").substr(0, cases[i].error.size()), cases[i].error) << i << ": " << r[i].dump();
    }
    EXPECT_EQ(r[std::size(cases)]["value"], (Json{{"type", "missing"}}));
    EXPECT_EQ(r[std::size(cases) + 1]["value"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(r[std::size(cases) + 2]["value"]["frame"], 1);
    EXPECT_EQ(last.exitCode, 0);
}

TEST_F(DriverTest, ValidateReportsEveryBrokenSceneWithFileAndPlace) {
    // The game's own content passing is checked with the content; here a broken scene must be named.
    content.Write("scenes/Next.json", R"({"objects": [{"name": "Other", "components": [{"type": "Nope"}]}]})");
    auto bad = test::RunGame({"--validate", "--content", content.path().string()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("scenes/Next.json: /Other: unknown component type \"Nope\""), std::string::npos) << bad.out;
}

TEST(GameCommandLine, UnreadableProfileAndBadArgumentsExitWithTwo) {
    test::TempDir dir;
    dir.Write("profile.db", "this is not a database");
    auto bad = test::RunGame({"--headless", "--frames", "1", "--profile", (dir / "profile.db").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find((dir / "profile.db").string()), std::string::npos) << bad.err;
    EXPECT_EQ(test::RunGame({"--no-such-flag"}).exitCode, 2);
}

}  // namespace
}  // namespace ss
