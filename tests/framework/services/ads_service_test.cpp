/*
 * Checks the ad and analytics services together with the events and records they are built on. A
 * request such as Init or ShowInterstitial only starts something; the outcome is notified in a
 * later frame. The tests therefore make calls, step the world, and then look at what the handlers
 * received. Calls and notifications also go into a record, and into a file as JSON lines once one
 * is set. The signature passed to Init must not appear in the file or the log.
 */
#include "framework/services/ads_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/services/analytics_service.h"
#include "framework/services/services_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

constexpr const char* kSignature = "0123456789abcdef0123456789abcdef";

// Counts the notifications it receives; lets a test see a handler die with its component.
class Listener : public Behaviour {
public:
    int closed = 0;
    int initialised = 0;
    // Placements whose show failed, in the order of the notifications.
    std::vector<std::string> failed;
};

// Copies the names in recorded order, so a test can compare a whole sequence in one assertion.
std::vector<std::string> CallNames(const AdsService& ads) {
    std::vector<std::string> out;
    for (const ServiceCall& c : ads.calls()) out.emplace_back(c.call());
    return out;
}

// Returns the whole content, or an empty string if the file cannot be opened.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AdsServiceTest : public test::WorldFixture {
protected:
    // Listener must be registered before the scene is loaded, since the scene names it. The
    // handlers are added with the component as their owner and go away with it. That matters
    // because the lambdas reach it through the raw listener pointer, which dangles once the
    // component is destroyed.
    AdsServiceTest() {
        InstallFrameworkServices(world());
        world().registry().Register<Listener>("Listener");
        LoadScene(R"({"objects": [{"name": "L", "components": [{"type": "Listener"}]}]})");
        listener = &Comp<Listener>("/L");
        ads().onInterstitialClosed.Add(*listener, [this] { ++listener->closed; });
        ads().onInitSuccess.Add(*listener, [this] { ++listener->initialised; });
        ads().onInterstitialShowFailed.Add(*listener,
                                           [this](const std::string& p) { listener->failed.push_back(p); });
    }
    AdsService& ads() { return *world().GetService<AdsService>(); }
    Listener* listener = nullptr;
};

TEST_F(AdsServiceTest, InitSucceedsAMomentLaterAndOnlyWithAWellFormedSignature) {
    ads().Init(kSignature, true, true, AdsPlatform::GooglePlay);
    EXPECT_EQ(listener->initialised, 0);  // never from inside Init: the caller subscribes after it
    Frames(1);
    EXPECT_EQ(listener->initialised, 1);
    // Further frames show that success is notified once and not again on each step.
    Frames(5);
    EXPECT_EQ(listener->initialised, 1);
    const ServiceCall& init = ads().calls().front();
    EXPECT_EQ(init.call(), "Init");
    EXPECT_EQ(init.args()["devMode"], true);
    EXPECT_EQ(init.args()["consent"], true);
    EXPECT_EQ(init.args()["platform"], "GooglePlay");
    // The record keeps the length in place of the value, enough to tell a cut-off signature from a
    // whole one.
    EXPECT_EQ(init.args()["signatureLength"], 32);

    // One case for each way to be malformed: empty, upper case, 31 digits instead of 32, and the
    // right length with a "g" at the end.
    for (std::string_view bad : {"", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde",
                                 "0123456789abcdef0123456789abcdeg"}) {
        // Each case gets its own world, because a service that has already been initialised
        // ignores a second Init.
        World other;
        InstallFrameworkServices(other);
        test::LogCapture log(other.log());
        AdsService& a = *other.GetService<AdsService>();
        int successes = 0;
        a.onInitSuccess.Add([&] { ++successes; });
        a.Init(bad, false, true, AdsPlatform::GooglePlay);
        other.Step(1.0 / 60);
        EXPECT_FALSE(a.initialized()) << bad;
        EXPECT_EQ(successes, 0) << bad;
        EXPECT_TRUE(log.Contains("application signature must be 32 lowercase hexadecimal", LogLevel::Error))
            << bad;
        for (const LogLine& l : log.lines()) {
            // Searching for an empty string finds it at position 0 in any text, so the empty case
            // has to be left out here.
            if (!bad.empty()) {
                EXPECT_EQ(l.text.find(bad), std::string::npos) << l.text;
            }
        }
    }
}

TEST_F(AdsServiceTest, InterstitialIsReadyOneSecondAfterTheRequestAndClosesTwoSecondsAfterTheShow) {
    world().SetTimeScale(0);  // the pause screen shows ads: the service runs on unscaled time
    ads().Init(kSignature, false, true, AdsPlatform::GooglePlay);
    ads().LoadInterstitial();
    // At 60 frames a second, 59 frames fall just short of the one-second load and the next frame
    // completes it. The show below is measured the same way: 119 frames and one more make two
    // seconds.
    Frames(59);
    EXPECT_FALSE(ads().IsInterstitialAvailable("OnPause"));
    Frames(1);
    EXPECT_TRUE(ads().IsInterstitialAvailable("OnPause"));

    ads().ShowInterstitial("OnPause");
    EXPECT_FALSE(ads().interstitialReady());  // used up by the show
    EXPECT_TRUE(ads().interstitialShowing());
    Frames(119);
    EXPECT_EQ(listener->closed, 0);
    Frames(1);
    EXPECT_EQ(listener->closed, 1);
    EXPECT_FALSE(ads().interstitialShowing());
    EXPECT_TRUE(listener->failed.empty());
    ASSERT_EQ(ads().record().Named("onInterstitialClosed").size(), 1u);
    EXPECT_EQ(ads().record().Named("onInterstitialClosed")[0]->args()["placement"], "OnPause");
}

TEST_F(AdsServiceTest, TimingsAreConfigurable) {
    // In order: seconds until an interstitial is ready, until a rewarded ad is ready, and for
    // which an interstitial shows. So the rewarded ad is ready after 15 frames, the interstitial
    // after 30, and the show closes after 179 + 1 frames.
    ads().timing = {0.5, 0.25, 3.0};
    ads().Init(kSignature, false, true, AdsPlatform::GooglePlay);
    ads().LoadInterstitial();
    ads().LoadRewarded();
    Frames(15);
    EXPECT_TRUE(ads().rewardedReady());
    EXPECT_FALSE(ads().interstitialReady());
    Frames(15);
    EXPECT_TRUE(ads().interstitialReady());
    ads().ShowInterstitial("OnSuccess");
    Frames(179);
    EXPECT_EQ(listener->closed, 0);
    Frames(1);
    EXPECT_EQ(listener->closed, 1);
}

TEST_F(AdsServiceTest, ShowingWithoutAReadyInterstitialReportsFailedToShow) {
    // The two flags choose which steps come before the show, and reason is the text expected in
    // the record.
    struct Case {
        const char* name;
        bool init;
        bool load;
        const char* reason;
    };
    for (const Case& c : {Case{"before init", false, false, "service not initialised"},
                          Case{"nothing requested", true, false, "no interstitial ready"},
                          Case{"still loading", true, true, "no interstitial ready"}}) {
        World w;
        InstallFrameworkServices(w);
        AdsService& a = *w.GetService<AdsService>();
        std::vector<std::string> failed;
        int closed = 0;
        a.onInterstitialShowFailed.Add([&](const std::string& p) { failed.push_back(p); });
        a.onInterstitialClosed.Add([&] { ++closed; });
        if (c.init) a.Init(kSignature, false, true, AdsPlatform::GooglePlay);
        if (c.load) a.LoadInterstitial();
        a.ShowInterstitial("SelectionScene");
        EXPECT_TRUE(failed.empty()) << c.name;  // notified a moment later, not from inside the call
        // Three seconds cover a one-second load and a two-second show. In the last case the
        // interstitial becomes ready during this time, and the failed show must still not start
        // late or report a close.
        for (int i = 0; i < 180; ++i) w.Step(1.0 / 60);
        EXPECT_EQ(failed, std::vector<std::string>{"SelectionScene"}) << c.name;
        EXPECT_EQ(closed, 0) << c.name;
        // The handler is given only the placement, so the reason has to be read from the record.
        EXPECT_EQ(a.record().Named("onInterstitialShowFailed").at(0)->args()["reason"], c.reason) << c.name;
    }
}

TEST_F(AdsServiceTest, RequestsBeforeInitAreRecordedButNeverBecomeReady) {
    ads().LoadInterstitial();
    ads().LoadRewarded();
    // Three times the default load time, so an ad that was merely slow would have turned up.
    Seconds(3);
    EXPECT_FALSE(ads().interstitialReady());
    EXPECT_FALSE(ads().rewardedReady());
    EXPECT_EQ(CallNames(ads()), (std::vector<std::string>{"LoadInterstitial", "LoadRewarded"}));
    EXPECT_TRUE(logs().Contains("LoadInterstitial before Init", LogLevel::Warning));
}

TEST_F(AdsServiceTest, HandlersGoWithTheirComponent) {
    ads().Init(kSignature, false, true, AdsPlatform::GooglePlay);
    world().Destroy(&listener->gameObject());
    // Nothing was loaded, so this show must fail and raise the very notification the destroyed
    // listener had subscribed to.
    ads().ShowInterstitial("OnPause");
    Frames(3);  // the listener is gone by the time the failure is notified: no call into it
    EXPECT_EQ(ads().onInterstitialShowFailed.handlerCount(), 0u);
    // This event is not raised in the test, yet its handler is gone as well: dropping handlers
    // does not wait for a notification.
    EXPECT_EQ(ads().onInterstitialClosed.handlerCount(), 0u);
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

// Handlers run where they are kept: one added while notifying waits for the next notification, one
// removed while notifying is not called, and a notification from inside a handler reaches them all.
TEST_F(AdsServiceTest, HandlersAddedOrRemovedWhileNotifying) {
    ServiceEvent<> event;
    std::vector<std::string> calls;
    int third = 0;
    // The flags limit the change and the nested notification to one time each. Without nested, the
    // second handler would fire the event from within itself without end.
    bool nested = false, added = false;
    event.Add([&] {
        calls.push_back("first");
        if (!added) {
            added = true;
            event.Add([&] { calls.push_back("added"); });
            event.Remove(third);
        }
    });
    event.Add([&] {
        calls.push_back("second");
        if (!nested) {
            nested = true;
            event.Fire(world(), "test");
        }
    });
    // The first handler captures third by reference because the id is known only here, after that
    // handler was made.
    third = event.Add([&] { calls.push_back("third"); });
    // The outer round calls first, which adds one handler and removes third, and then second. The
    // nested round runs first, second and added. Back in the outer round, third is gone and added
    // has to wait, which makes five calls.
    event.Fire(world(), "test");
    // The nested notification sees the handler added before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second", "added"}));
    calls.clear();
    event.Fire(world(), "test");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
    EXPECT_EQ(event.handlerCount(), 3u);
}

TEST_F(AdsServiceTest, BannerShowsAtAPlacementAndHides) {
    ads().Init(kSignature, false, true, AdsPlatform::GooglePlay);
    BannerView banner = ads().CreateBanner(BannerSize::Banner, BannerPosition::Bottom);
    ASSERT_TRUE(banner);
    EXPECT_FALSE(ads().BannerVisible(banner));
    ads().ShowBanner(banner, "MainMenu");
    EXPECT_TRUE(ads().BannerVisible(banner));
    EXPECT_EQ(ads().BannerPlacement(banner), "MainMenu");
    ads().HideBanner(banner);
    EXPECT_FALSE(ads().BannerVisible(banner));
    // Destroying clears the caller's own handle, so the later ShowBanner gets an empty one and
    // logs an error instead of showing anything.
    ads().DestroyBanner(banner);
    EXPECT_FALSE(banner);
    ads().ShowBanner(banner, "MainMenu");
    EXPECT_TRUE(logs().Contains("no banner", LogLevel::Error));
}

TEST_F(AdsServiceTest, EventsFileGetsOneJsonLinePerEntryAndNeverTheSignature) {
    test::TempDir dir;
    auto file = dir / "events.jsonl";
    // Set before the first call, so that the file holds the whole sequence checked below.
    ASSERT_TRUE(SetServiceEventsFile(world(), file));
    ads().Init(kSignature, true, true, AdsPlatform::GooglePlay);
    ads().LoadInterstitial();
    world().GetService<AnalyticsService>()->Initialize();
    world().GetService<AnalyticsService>()->NewProgressionEvent(ProgressionStatus::Start, "Splash");
    // Long enough for the init success in the next frame and for the interstitial's one-second
    // load.
    Seconds(1.5);
    // A second init is ignored with a warning; that must not show the value either.
    ads().Init("ABCDEF0123456789ABCDEF0123456789", false, true, AdsPlatform::GooglePlay);

    std::vector<Json> lines;
    std::istringstream in(ReadFile(file));
    // The file is read while the service still has it in use, so each line must already have been
    // written out in full. A broken line makes the parser throw and fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    std::vector<std::string> calls;
    for (const Json& l : lines)
        calls.push_back(l["service"].get<std::string>() + "." + l["call"].get<std::string>());
    // Calls and notifications of both services share the file in the order they happened. The
    // second Init is ignored by the service but still leaves its entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"ads.Init", "ads.LoadInterstitial", "analytics.Initialize",
                                               "analytics.NewProgressionEvent", "ads.onInitSuccess",
                                               "ads.onInterstitialReady", "ads.Init"}));
    EXPECT_EQ(lines[0]["args"]["signature"], "<redacted>");
    EXPECT_EQ(lines[0]["frame"], 0);
    // Entry 4 is the init success, one frame after the Init in entry 0.
    EXPECT_EQ(lines[4]["frame"], 1);
    EXPECT_EQ(lines[3]["args"], (Json{{"status", "start"}, {"text", "Splash"}}));

    std::string all = ReadFile(file);
    EXPECT_EQ(all.find(kSignature), std::string::npos);
    EXPECT_EQ(all.find("ABCDEF0123456789ABCDEF0123456789"), std::string::npos);
    // The log is searched as well, for both values. The rejected one is looked up by its first 16
    // characters, so even a shortened copy would be found.
    for (const LogLine& l : logs().lines()) {
        EXPECT_EQ(l.text.find(kSignature), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("ABCDEF0123456789"), std::string::npos) << l.text;
    }
}

TEST_F(AdsServiceTest, AnEventsFileThatCannotBeOpenedIsReportedWithItsPath) {
    test::TempDir dir;
    // The parent folder does not exist, and setting the file is not expected to create it.
    auto file = dir / "missing-folder" / "events.jsonl";
    EXPECT_FALSE(SetServiceEventsFile(world(), file));
    EXPECT_TRUE(logs().Contains(file.string(), LogLevel::Error));
    ads().LoadInterstitial();  // the in-memory record goes on
    EXPECT_EQ(ads().calls().size(), 1u);
}

TEST(AnalyticsServiceTest, ProgressionEventsAreRecordedWithStatusAndText) {
    World w;
    InstallFrameworkServices(w);
    test::LogCapture log(w.log());
    AnalyticsService& a = *w.GetService<AnalyticsService>();
    a.NewProgressionEvent(ProgressionStatus::Start, "Splash");
    EXPECT_TRUE(log.Contains("before Initialize", LogLevel::Warning));  // a boot-order slip shows
    a.Initialize();
    a.NewProgressionEvent(ProgressionStatus::Complete, "Env ID 1 Level ID  2 Complted");
    a.NewProgressionEvent(ProgressionStatus::Fail, "x");
    // The event sent before Initialize counts too: it draws a warning but is not dropped.
    ASSERT_EQ(a.progressionEvents().size(), 3u);
    // The text must come back unchanged, with its double space and its spelling.
    EXPECT_EQ(a.progressionEvents()[1].text, "Env ID 1 Level ID  2 Complted");
    auto events = a.record().Named("NewProgressionEvent");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->args()["status"], "start");
    EXPECT_EQ(events[1]->args()["status"], "complete");
    EXPECT_EQ(events[2]->args()["status"], "fail");
    EXPECT_EQ(events[0]->service(), "analytics");
}

}  // namespace
}  // namespace ss
