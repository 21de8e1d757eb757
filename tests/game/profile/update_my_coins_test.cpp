/*
 * Checks the cash label, where UpdateMyCoins writes the stored currentCash into the Text on its
 * own object. By default it reads the balance when the object is activated, and with followChanges
 * set it also picks up later changes as frames run.
 */
#include "game/profile/update_my_coins.h"

#include <gtest/gtest.h>

#include "engine/store/profile_store.h"
#include "engine/ui/text.h"
#include "game/profile/game_world_fixture.h"
#include "game/profile/profile_keys.h"

namespace ss {
namespace {

class UpdateMyCoinsTest : public test::GameWorldFixture {};

TEST_F(UpdateMyCoinsTest, ShowsTheBalanceInPlainDigitsEachTimeItIsShown) {
    // Seven digits are enough to reveal grouping separators or a shortened form.
    world().prefs().SetInt(keys::currentCash, 1234567);
    LoadScene(R"({"objects": [{"name": "Cash", "active": false,
        "components": [{"type": "Text", "text": "?"}, {"type": "UpdateMyCoins"}]}]})");
    // The object is still inactive, so the placeholder from the scene data must be untouched.
    EXPECT_EQ(Comp<Text>("/Cash").text, "?");
    Obj("/Cash").SetActive(true);
    EXPECT_EQ(Comp<Text>("/Cash").text, "1234567");
    // The scene data sets no myText, so the component has to find the Text on its own object.
    EXPECT_EQ(Comp<UpdateMyCoins>("/Cash").myText.Get(), &Comp<Text>("/Cash"));
    world().prefs().SetInt(keys::currentCash, 0);
    Frames(1);
    EXPECT_EQ(Comp<Text>("/Cash").text, "1234567");  // only on activation
    Obj("/Cash").SetActive(false);
    Obj("/Cash").SetActive(true);
    EXPECT_EQ(Comp<Text>("/Cash").text, "0");
}

TEST_F(UpdateMyCoinsTest, AFollowingLabelShowsEveryChangeOfTheBalance) {
    world().prefs().SetInt(keys::currentCash, 500);
    LoadScene(R"({"objects": [{"name": "Cash",
        "components": [{"type": "Text", "text": "?"}, {"type": "UpdateMyCoins", "followChanges": true}]}]})");
    EXPECT_EQ(Comp<Text>("/Cash").text, "500");
    // One frame is enough for the label to catch up, without switching the object off and on.
    world().prefs().SetInt(keys::currentCash, 20500);
    Frames(1);
    EXPECT_EQ(Comp<Text>("/Cash").text, "20500");
}

TEST_F(UpdateMyCoinsTest, ALabelWithoutTextIsAContentError) {
    LoadScene(R"({"objects": [{"name": "Cash", "components": [{"type": "UpdateMyCoins"}]}]})");
    EXPECT_TRUE(logs().Contains("content error: /Cash: UpdateMyCoins needs a Text", LogLevel::Error));
}

}  // namespace
}  // namespace ss
