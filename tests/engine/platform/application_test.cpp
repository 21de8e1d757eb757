/*
 * Exercises the Application service through a world with the platform module installed: which
 * links it opens, how the launcher process gets them, quit and sleep state, and typed reads of
 * settings.json. Each test reaches the service through the world and judges it by return values
 * and captured log lines. Settings come from a temporary content root and are read once per world,
 * so a test has to write the file before its first call to settings().
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/platform_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class ApplicationTest : public test::WorldFixture {
protected:
    // The content root is set here, before a test body can ask for settings, so settings.json is
    // looked up in the temporary directory.
    ApplicationTest() {
        InstallPlatform(world());
        world().assets().SetContentRoot(content.path());
    }
    Application& app() { return *world().GetService<Application>(); }
    test::TempDir content;
};

TEST_F(ApplicationTest, OnlyWebLinksAreHandedToTheOpener) {
    std::vector<std::string> opened;
    // The opener only records the link and reports success, so no browser starts and the links
    // that got through can be compared afterwards.
    app().SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::pair<const char*, bool> cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.game", true},
        {"HTTP://Example.com/privacy", true},
        {"file:///etc/passwd", false},
        {"file://localhost/etc/passwd", false},
        {"ftp://example.com/game.apk", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///no-host", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nsecond", false},
        {"", false},
    };
    std::vector<std::string> accepted;
    for (auto [url, ok] : cases) {
        // Cleared per case so that an earlier refusal can't satisfy the check below. The last case
        // is the empty link, and its message is still in the log after the loop.
        logs().Clear();
        EXPECT_EQ(app().OpenURL(url), ok) << url;
        if (ok) accepted.push_back(url);
        EXPECT_EQ(logs().Contains("OpenURL refused", LogLevel::Error), !ok) << url;
    }
    EXPECT_EQ(opened, accepted);
    EXPECT_EQ(app().openedUrls(), accepted);
    EXPECT_TRUE(logs().Contains("OpenURL refused \"\": only http and https links are opened"));
}

TEST_F(ApplicationTest, BrowserIsStartedWithTheLinkAsOneArgumentAndNoShell) {
    // A stand-in xdg-open that writes down the arguments it was given.
    test::TempDir bin;
    // The script writes the argument count and the first argument to args.tmp, then renames it.
    // The wait below looks for args.txt, so it can't see a half-written file.
    bin.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + (bin / "args.tmp").string() +
                              "\"\nmv \"" + (bin / "args.tmp").string() + "\" \"" +
                              (bin / "args.txt").string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put in front of the old PATH so this xdg-open is found first, while the script can still
    // find mv.
    setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    // If a shell expanded this link, touch would create the pwned file. ${IFS} stands for the
    // space, since a literal one gets a link refused.
    const std::string url = "https://example.com/?q=$(touch${IFS}" + (bin / "pwned").string() + ");x='1'&y=2";

    bool started = app().OpenURL(url);
    // Restored before the ASSERT, which leaves the test at once on failure and would otherwise
    // leak the changed PATH into later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started) << ::testing::PrintToString(logs().Errors());
    // The launcher runs on its own, so poll for its result: 500 tries of 10 ms, about 5 s at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(bin / "args.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1);  // reaps the finished launcher

    std::ifstream in(bin / "args.txt");
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(bin / "pwned")) << "nothing in the link was run";
}

TEST_F(ApplicationTest, QuitAndSleepTimeout) {
    EXPECT_FALSE(app().quitRequested());
    app().Quit();
    EXPECT_TRUE(app().quitRequested());

    app().SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(app().sleepTimeout(), -1);
    // A refused value leaves the earlier setting in place, so the timeout is still -1.
    app().SetSleepTimeout(-7);
    EXPECT_EQ(app().sleepTimeout(), -1);
    EXPECT_TRUE(logs().Contains("SetSleepTimeout(-7)", LogLevel::Error));
    app().SetSleepTimeout(30);
    EXPECT_EQ(app().sleepTimeout(), 30);
}

TEST_F(ApplicationTest, SettingsAreTypedAndEveryFaultNamesFileAndKey) {
    const std::string signature = "0123abcd0123abcd0123abcd0123abcd";
    content.Write("settings.json", R"({"ads": {"signature": ")" + signature + R"(", "devMode": false},
        "links": {"privacy": "https://example.com/privacy"}, "apiKey": 12345, "storeIds": {"game": "com.example"}})");
    const Settings& s = app().settings();
    EXPECT_EQ(s.GetString("links.privacy"), "https://example.com/privacy");
    EXPECT_EQ(s.GetString("ads.signature"), signature);
    EXPECT_FALSE(s.GetBool("ads.devMode"));
    EXPECT_EQ(logs().Errors(), std::vector<std::string>{});

    struct Case {
        std::function<void()> read;
        const char* message;
        const char* hidden;  // must not appear in the log
    };
    // A failed read gives an empty string or false and logs exactly one error. That error names
    // the type found but must not quote the value.
    const Case cases[] = {
        {[&] { EXPECT_EQ(s.GetString("links.rate"), ""); },
         "content error: settings.json: setting \"links.rate\" is missing", nullptr},
        {[&] { EXPECT_FALSE(s.GetBool("links.privacy")); },
         "setting \"links.privacy\": expected true or false, got a string", "example.com/privacy"},
        {[&] { EXPECT_FALSE(s.GetBool("ads.signature")); },
         "setting \"ads.signature\": expected true or false, got a string", "0123abcd"},
        {[&] { EXPECT_EQ(s.GetString("apiKey"), ""); },
         "setting \"apiKey\": expected a string, got an integer", "12345"},
        {[&] { EXPECT_EQ(s.GetString("storeIds"), ""); },
         "setting \"storeIds\": expected a string, got an object", nullptr},
    };
    for (const Case& c : cases) {
        logs().Clear();
        c.read();
        ASSERT_EQ(logs().Errors().size(), 1u) << c.message;
        EXPECT_NE(logs().Errors()[0].find(c.message), std::string::npos) << logs().Errors()[0];
        if (c.hidden) {
            EXPECT_EQ(logs().Errors()[0].find(c.hidden), std::string::npos) << logs().Errors()[0];
        }
    }

    content.Write("settings.json", R"({"links": {"privacy": "https://changed.example.com"}})");
    EXPECT_EQ(app().settings().GetString("links.privacy"), "https://example.com/privacy") << "read once";
}

TEST_F(ApplicationTest, UnreadableSettingsFileIsReportedOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "content error: settings.json: file not found"},
        {"{\"links\": ", "content error: settings.json: malformed JSON"},
        {"[1, 2]", "content error: settings.json: expected a JSON object of settings"},
    };
    for (auto [text, message] : cases) {
        // A new world per case, because a world that has read its settings keeps them.
        World w(1);
        test::LogCapture log(w.log());
        InstallPlatform(w);
        w.assets().SetContentRoot(content.path());
        std::filesystem::remove(content / "settings.json");
        if (text) content.Write("settings.json", text);

        Application& a = *w.GetService<Application>();
        EXPECT_EQ(a.settings().GetString("links.privacy"), "");
        // A second request must not log the file's fault again, hence the count of one below.
        a.settings();
        EXPECT_EQ(log.Count(message), 1) << ::testing::PrintToString(log.Errors());
        EXPECT_TRUE(log.Contains("setting \"links.privacy\" is missing")) << message;
    }
}

}  // namespace
}  // namespace ss
