/*
 * Runs the boot scene that asks for consent and follows it into the next scene. Opening it starts
 * the ad and analytics services from the build settings, and the ad service's init notification
 * leads to loading an interstitial and then a rewarded ad. The dialog appears only while no
 * acceptance is stored; Yes stores one, No stores nothing, and both move on to the next scene.
 * Tests that need other settings or scenes write them before calling Open.
 */
#include "game/profile/consent_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/store/profile_store.h"
#include "framework/services/services_module.h"
#include "game/profile/game_world_fixture.h"
#include "game/profile/profile_keys.h"

namespace ss {
namespace {

// Counts how often the dialog is switched on, even for a moment.
class EnableCounter : public Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// The dialog starts inactive, so its counter rises only when something switches it on. A count of
// 0 therefore means it was not shown even briefly.
constexpr const char* kConsent = R"({"objects": [
    {"name": "Consent", "components": [{"type": "ConsentScript"}], "children": [
        {"name": "Dialog", "active": false, "components": [{"type": "EnableCounter"}]},
        {"name": "Other"}]}]})";

class ConsentScriptTest : public test::GameWorldFixture {
protected:
    ConsentScriptTest() {
        world().registry().Register<EnableCounter>("EnableCounter");
        Build({{"Consent", kConsent},
               {"Splash", R"({"objects": [{"name": "SplashScreen"}]})"},
               {"MainMenu", R"({"objects": [{"name": "Menu"}]})"}});
    }
    GameObject& dialog() { return Obj("/Consent/Dialog"); }
    int dialogShows() { return Comp<EnableCounter>("/Consent/Dialog").enables; }
};

TEST_F(ConsentScriptTest, AnsweredBeforeTheDialogNeverShowsAndTheNextSceneLoadsInTheFirstFrame) {
    world().prefs().SetInt(keys::IsFirstTime, 1);
    Open("Consent");
    // Starts at -1 so that a notification that never arrives fails the check for 0. The count is
    // taken inside the callback because the dialog is gone with its scene once the frame is over.
    int shows = -1;
    // The last moment the consent scene is still there: the ad service's init notification.
    ads().onInitSuccess.Add([&] { shows = dialogShows(); });
    Frames(1);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_TRUE(ads().initialized());
    EXPECT_TRUE(analytics().initialized());
    // Even though the scene went in the first frame, the init handler prepared the ads.
    EXPECT_EQ(AdCalls(),
              (std::vector<std::string>{"Init", "onInitSuccess", "LoadInterstitial", "LoadRewarded"}));
}

TEST_F(ConsentScriptTest,
       ServicesStartBeforeTheAnswerAndTheInitHandlerPreparesAnInterstitialThenARewardedAd) {
    Open("Consent");
    Frames(1);
    EXPECT_TRUE(dialog().activeSelf());
    EXPECT_EQ(Active(), "Consent");
    EXPECT_EQ(AdCalls(),
              (std::vector<std::string>{"Init", "onInitSuccess", "LoadInterstitial", "LoadRewarded"}));
    // The list just checked puts Init first, so front() holds its arguments.
    const Json init = ads().calls().front().args();
    EXPECT_EQ(init["devMode"], true);  // from the build settings
    EXPECT_EQ(init["consent"], true);
    EXPECT_EQ(init["platform"], "GooglePlay");
    EXPECT_TRUE(analytics().initialized());
    EXPECT_EQ(Comp<ConsentScript>("/Consent").PrivacyPolicyLink, "https://example.org/privacy");
    EXPECT_EQ(Comp<ConsentScript>("/Consent").TermConditionsLink, "https://example.org/terms");
    Seconds(1);
    EXPECT_TRUE(ads().interstitialReady());
    EXPECT_TRUE(ads().rewardedReady());
}

TEST_F(ConsentScriptTest, RefusingStoresNothingAndAsksAgainAtTheNextStartAcceptingIsRemembered) {
    Open("Consent");
    Frames(1);
    EXPECT_EQ(dialogShows(), 1);
    // Counted after the first frame, so that anything the boot itself stores is not blamed on the
    // refusal.
    auto before = world().prefs().All().size();
    Comp<ConsentScript>("/Consent").No();
    EXPECT_FALSE(dialog().activeSelf());
    Frames(1);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_EQ(world().prefs().All().size(), before);  // nothing at all is stored
    EXPECT_FALSE(world().prefs().HasKey(keys::IsFirstTime));

    world().sceneManager().LoadScene("Consent");
    // LoadScene does not switch at once. One frame brings the consent scene in and the next lets
    // its script act. With no answer stored that second frame shows the dialog; after Yes, further
    // down, it moves on to Splash instead.
    Frames(2);
    ASSERT_EQ(Active(), "Consent");
    EXPECT_TRUE(dialog().activeSelf());  // asked again
    Comp<ConsentScript>("/Consent").Yes();
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_EQ(world().prefs().GetInt(keys::IsFirstTime), 1);
    Frames(1);
    EXPECT_EQ(Active(), "Splash");

    world().sceneManager().LoadScene("Consent");
    Frames(1);  // the consent scene comes and goes within the frame after the load
    EXPECT_EQ(Active(), "Consent");
    Frames(1);
    EXPECT_EQ(Active(), "Splash");
}

TEST_F(ConsentScriptTest, TheSignatureStaysOutOfTheLogAndTheEventsFile) {
    test::TempDir dir;
    ASSERT_TRUE(SetServiceEventsFile(world(), dir / "events.jsonl"));
    Open("Consent");
    Seconds(2);
    Comp<ConsentScript>("/Consent").Yes();
    Frames(2);
    std::ifstream in(dir / "events.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    // Finding the Init call first proves that the file was written, since a search for the
    // signature in an empty file would succeed for the wrong reason. The call arguments and the
    // log lines are searched as well.
    EXPECT_NE(text.str().find("\"Init\""), std::string::npos);
    EXPECT_EQ(text.str().find(test::kTestSignature), std::string::npos);
    for (const ServiceCall& c : ads().calls())
        EXPECT_EQ(c.args().dump().find(test::kTestSignature), std::string::npos);
    for (const LogLine& l : logs().lines())
        EXPECT_EQ(l.text.find(test::kTestSignature), std::string::npos) << l.text;
}

TEST_F(ConsentScriptTest, MissingOrWrongSettingsAreContentErrorsNamingTheKey) {
    // Replaces the fixture's settings with one key left out and one of the wrong type, to show
    // that both are reported in the same boot and that the dialog still comes up.
    WriteSettings(
        R"({"devMode": "yes", "privacyPolicyLink": "https://example.org/p", "termsLink": "https://example.org/t"})");
    Open("Consent");
    Frames(1);
    EXPECT_TRUE(logs().Contains("the setting \"adSignature\" is missing", LogLevel::Error));
    EXPECT_TRUE(logs().Contains("setting \"devMode\": expected true or false", LogLevel::Error));
    EXPECT_TRUE(logs().Contains("/Consent", LogLevel::Error));
    EXPECT_FALSE(ads().initialized());   // no signature, no service
    EXPECT_TRUE(dialog().activeSelf());  // the boot goes on
}

TEST_F(ConsentScriptTest, ThePolicyButtonsOpenTheLinksOfTheBuildSettings) {
    Open("Consent");
    Frames(1);
    Comp<ConsentScript>("/Consent").openPrivacyPolicy();
    Comp<ConsentScript>("/Consent").openTermPolicy();
    // The fixture's opener only records, so the list holds the links in the order the buttons were
    // pressed.
    EXPECT_EQ(app().openedUrls(),
              (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
}

TEST_F(ConsentScriptTest, ALinkThatIsNotAWebLinkIsRefused) {
    WriteSettings(R"({"adSignature": "5a5a5a5a0b0b0b0b1c1c1c1c2d2d2d2d", "devMode": false,
        "privacyPolicyLink": "file:///etc/passwd", "termsLink": ""})");
    Open("Consent");
    Frames(1);
    Comp<ConsentScript>("/Consent").openPrivacyPolicy();
    Comp<ConsentScript>("/Consent").openTermPolicy();
    EXPECT_TRUE(app().openedUrls().empty());
    // The refused link is named in the error, so the faulty setting can be found from the log.
    EXPECT_TRUE(logs().Contains("file:///etc/passwd", LogLevel::Error));
    EXPECT_TRUE(logs().Contains("content error: /Consent: no web link to open", LogLevel::Error));
}

TEST_F(ConsentScriptTest, ANextSceneIndexOutsideTheBuildIsReportedAndLoadsNothing) {
    // This second Build replaces the three scenes of the constructor with a single one, so 0 is
    // the only valid index and 5 lies outside. The answer is still accepted, but the scene stays.
    Build({{"Consent", R"({"objects": [{"name": "Consent", "components": [{"type": "ConsentScript",
              "nextSceneIndex": 5}], "children": [{"name": "Dialog", "active": false}]}]})"}});
    Open("Consent");
    Frames(1);
    Comp<ConsentScript>("/Consent").Yes();
    Frames(1);
    EXPECT_EQ(Active(), "Consent");
    EXPECT_TRUE(logs().Contains("content error: /Consent: ConsentScript.nextSceneIndex 5", LogLevel::Error));
}

}  // namespace
}  // namespace ss
