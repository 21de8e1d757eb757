/*
 * Checks the menu's AdsManager against an ads service that records its calls, and then the exact
 * texts of the progression events. The manager asks for ads and shows them, and the service
 * answers as frames advance, with events that make the manager request the next ad. Calls and
 * events share one log, so a test notes its length and compares what follows, which fixes the
 * order of both.
 */
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include "game/profile/game_world_fixture.h"
#include "game/services/progression_events.h"

namespace ss {
namespace {

constexpr const char* kMenu = R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})";

class AdsManagerTest : public test::GameWorldFixture {
protected:
    AdsManagerTest() {
        Build({{"MainMenu", kMenu}, {"2_scifi2", R"({"objects": [{"name": "Level"}]})"}});
        // The service must be initialised before the menu opens, because the manager makes its
        // first requests on creation.
        ads().Init(test::kTestSignature, true, true, AdsPlatform::GooglePlay);
        Open("MainMenu");
    }
    // Valid only while the menu is open, as Instance becomes null when the scene goes.
    AdsManager& manager() { return *AdsManager::Instance.Get(); }
    // Calls made from here on.
    std::vector<std::string> CallsSince(size_t mark) {
        // The list is kept in a local so that both iterators come from the same vector.
        std::vector<std::string> all = AdCalls();
        return {all.begin() + static_cast<long>(mark), all.end()};
    }
};

TEST_F(AdsManagerTest, OnCreationRegistersAndAsksForAnInterstitialThenARewardedAd) {
    ASSERT_NE(AdsManager::Instance.Get(), nullptr);
    EXPECT_EQ(AdCalls(),
              (std::vector<std::string>{"Init", "CreateBanner", "LoadInterstitial", "LoadRewarded"}));
}

TEST_F(AdsManagerTest, AReadyInterstitialIsShownAtTheIdsPlacementAndItsCloseAsksForTheNext) {
    // Gives the interstitial requested on creation time to finish loading.
    Seconds(1);
    ASSERT_TRUE(ads().interstitialReady());
    size_t mark = ads().calls().size();
    manager().ShowInterstitial(3);
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"IsInterstitialAvailable", "ShowInterstitial"}));
    // Id 3 stands for the OnSuccess placement.
    EXPECT_EQ(ads().calls().back().args()["placement"], ad_placements::OnSuccess);
    Seconds(2);
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"IsInterstitialAvailable", "ShowInterstitial",
                                                          "onInterstitialClosed", "LoadInterstitial"}));
    Seconds(1);
    EXPECT_TRUE(ads().interstitialReady());
}

// No time passes after the menu opens, so the first interstitial is still loading when the manager
// is asked to show one.
TEST_F(AdsManagerTest, WithNoInterstitialReadyNothingIsShownAndOneIsRequested) {
    size_t mark = ads().calls().size();
    manager().ShowInterstitial(1);
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"IsInterstitialAvailable", "LoadInterstitial"}));
    // The entry at the mark is the availability query, which already carries the placement for id
    // 1.
    EXPECT_EQ(ads().calls()[mark].args()["placement"], ad_placements::SelectionScene);
    Frames(1);
    EXPECT_FALSE(ads().interstitialShowing());
    // An attempt to show without a ready ad would have been answered with this event, so its
    // absence proves that the manager did not try.
    EXPECT_TRUE(ads().record().Named("onInterstitialShowFailed").empty());
}

TEST_F(AdsManagerTest, AnIdWithoutPlacementDoesNothingButReportTheContent) {
    // An ad is made ready first, so an id wrongly mapped to a placement would have something to
    // show.
    Seconds(1);
    size_t mark = ads().calls().size();
    for (int id : {7, 5, -1}) manager().ShowInterstitial(id);
    Frames(1);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_TRUE(ads().interstitialReady());
    EXPECT_TRUE(
        logs().Contains("content error: /Ads: AdsManager.ShowInterstitial: ad id 7", LogLevel::Error));
}

TEST_F(AdsManagerTest, AFailedShowIsAnsweredByANewRequest) {
    Seconds(1);
    ads().ShowInterstitial(ad_placements::OnPause);  // shown by someone else, so the next one fails
    // The first call uses up the ready ad and the second one fails. The failure is delivered on
    // the next frame, which is why the mark can be taken after both calls.
    ads().ShowInterstitial(ad_placements::OnPause);
    size_t mark = ads().calls().size();
    Frames(1);
    EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"onInterstitialShowFailed", "LoadInterstitial"}));
}

TEST_F(AdsManagerTest, TheBannerShowsAtTheMenuPlacementHidesAndGoesWithTheScene) {
    // Kept in a local because the manager is gone by the time the banner is checked again.
    BannerView banner = manager().bannerView;
    manager().ShowBanner();
    EXPECT_TRUE(ads().BannerVisible(banner));
    EXPECT_EQ(ads().BannerPlacement(banner), ad_placements::MainMenu);
    manager().HideBanner();
    EXPECT_FALSE(ads().BannerVisible(banner));
    // The banner is shown again so that the scene change has a visible one to remove.
    manager().ShowBanner();

    world().sceneManager().LoadScene("2_scifi2");
    Frames(1);
    EXPECT_EQ(AdsManager::Instance.Get(), nullptr);
    EXPECT_FALSE(ads().BannerVisible(banner));
    EXPECT_EQ(ads().calls().back().call(), "DestroyBanner");
    // The level's failures reach no handler of the menu's manager.
    ads().ShowInterstitial(ad_placements::OnFailure);
    size_t mark = ads().calls().size();
    Frames(1);
    // A manager that was still registered would have added a LoadInterstitial here, as it does
    // after the failed show in the menu.
    EXPECT_EQ(CallsSince(mark), std::vector<std::string>{"onInterstitialShowFailed"});
    EXPECT_TRUE(logs().Errors().empty()) << ::testing::PrintToString(logs().Errors());
}

TEST(AdsManagerWithoutServiceTest, EveryCallDoesNothing) {
    World w;
    // Declared after the world, so it is destroyed before the log it listens to.
    test::LogCapture log(w.log());
    InstallProfileAndServices(w);
    Json doc = AssetDatabase::ParseJson(kMenu, "MainMenu");
    ASSERT_TRUE(w.sceneManager().LoadSceneNow("MainMenu", doc));
    AdsManager* m = AdsManager::Instance.Get();
    ASSERT_NE(m, nullptr);
    m->ShowInterstitial(0);
    m->ShowBanner();
    m->HideBanner();
    // The two event handlers are called by hand, so that they too are run in a world where
    // ads().Init was not called.
    m->onInterstitialAdClosed();
    m->onInterstitialAdFailedToShow(2);
    w.Step(1.0 / 60);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

class ProgressionEventsTest : public test::GameWorldFixture {};

// The texts are compared character by character, including the two spaces before the level number:
// environment 2 and level 14 give "Env ID 2 Level ID  14". The status is Start even for a
// completed or failed level, so only the text tells the outcome.
TEST_F(ProgressionEventsTest, EveryEventGoesOutWithStatusStartAndItsExactText) {
    progression::SendSplash(world());
    progression::SendMainMenu(world());
    progression::SendLevelChosen(world(), 2, 14);
    progression::SendLevelCompleted(world(), 1, 60);
    progression::SendLevelFailed(world(), 3, 7);
    EXPECT_EQ(ProgressionTexts(),
              (std::vector<std::string>{"Splash", "Main Menu", "Env ID 2 Level ID  14",
                                        "Env ID 1 Level ID  60 Complted", "Env ID 3 Level ID  7 Failed"}));
    for (const auto& e : analytics().progressionEvents())
        EXPECT_EQ(e.status, ProgressionStatus::Start) << e.text;
}

}  // namespace
}  // namespace ss
