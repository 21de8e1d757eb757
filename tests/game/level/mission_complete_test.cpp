/*
 * Checks what the mission complete screen does when it is switched on: it pays the reward, raises
 * the progress, offers a weapon or shows the mode message, and fills the reward panel. Complete
 * writes the environment and level into the record, switches the screen on and runs a frame; the
 * tests then read the profile store, the labels and the active flags. The store and the record
 * live as long as the world, so a second Complete builds on the first unless Restart and Open come
 * between. A last test covers the separate cash counter of the play statistics.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/level/game_play_stats_manager.h"
#include "game/level/level_fixture.h"
#include "game/level/mission_complete_handler.h"
#include "game/profile/user_stats_holder.h"

namespace ss {
namespace {

// Level L pays 1000 + 100 L.
int Reward(int level) {
    return 1000 + 100 * level;
}

// Writes the 60 rewards as a JSON array. Level L sits at index L - 1, from 1100 for level 1 to
// 7000 for level 60.
std::string Rewards() {
    std::string list;
    for (int level = 1; level <= 60; ++level) list += (level > 1 ? ", " : "") + std::to_string(Reward(level));
    return "[" + list + "]";
}

class MissionCompleteTest : public test::level::LevelFixture {
protected:
    void SetUp() override { Open(); }
    // Separate from SetUp because Restart discards the world: a test that restarts must call this
    // again before it touches the screen.
    void Open() {
        LoadScene(R"({"objects": [
            {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder"}]},
            {"name": "LevelManager", "tag": "LevelManager", "components": [{"type": "LevelManagerScript"}]},
            )" + std::string(test::level::kSoundManager) +
                  R"(,
            {"name": "Hud", "children": [{"name": "Crosshair"}]},
            {"name": "Screen", "active": false, "components": [{"type": "MissionCompleteHandler",
                "RewardedAmount": )" +
                  Rewards() + R"(, "cashTM": "./Cash#Text", "crossHair": "/Hud/Crosshair",
                "soundHandler": "/SoundManager#GamePlaySoundHandler", "btnNext": "./Next",
                "buyWeaponScreen": "./Mp5", "buyWeaponScreenAK47": "./Ak47", "unlockedmodemessage": "./Unlocked",
                "rewardLevels": [2, 3, 4], "rewardType": [0, 1, 3], "rewardedPanel": "./Reward",
                "rewardText": "./Reward/Text#Text", "rewardedIcon": "./Reward/Icon#Image",
                "TotalCoins": "./Total#Text", "TotalCoinsAK": "./Ak47/Total#Text"}],
             "children": [{"name": "Cash", "components": [{"type": "Text", "text": "0"}]},
                          {"name": "Total", "components": [{"type": "Text"}]},
                          {"name": "Next"},
                          {"name": "Mp5", "active": false},
                          {"name": "Ak47", "active": false, "children": [{"name": "Total", "components": [{"type": "Text"}]}]},
                          {"name": "Unlocked", "active": false},
                          {"name": "Reward", "active": false, "children": [
                              {"name": "Text", "components": [{"type": "Text", "text": "?"}]},
                              {"name": "Icon", "components": [{"type": "Image"}]}]}]}]})");
        for (int i = 0; i < 3; ++i) sprites.emplace_back(std::make_shared<Sprite>());
        // Separate sprites let the tests tell which index a reward type picked.
        Handler().rewardedSprites = sprites;
    }
    // Hides the fixture's Handler(), which returns the level handler; this scene has none.
    MissionCompleteHandler& Handler() { return Comp<MissionCompleteHandler>("/Screen"); }
    ProfileStore& prefs() { return world().prefs(); }
    // Plays level `level` of environment `env` to its end: the screen is switched on.
    void Complete(int env, int level) {
        // The record is filled in first because the screen works from it once it is switched on.
        auto& record = Comp<UserStatsHolder>("/Record");
        record.selectedEnvID = env;
        record.selectedLevelID = level;
        GameObject& screen = Obj("/Screen");
        // A screen still on from an earlier run has to go off for a frame first, so that switching
        // it on counts as a new start.
        if (screen.activeSelf()) {
            screen.SetActive(false);
            Frames(1);
        }
        screen.SetActive(true);
        Frames(1);
    }
    bool Active(const char* path) { return Obj(path).activeSelf(); }
    std::string Label(const char* path) { return Comp<Text>(path).text; }

    std::vector<AssetRef<Sprite>> sprites;
};

TEST_F(MissionCompleteTest, PaysTheRewardAtOnceAndCountsItUpToExactlyWhatWasPaid) {
    prefs().SetInt(keys::currentCash, 5000);
    prefs().SetInt(keys::PoolEnvProgress, 5);
    Complete(1, 2);

    EXPECT_EQ(prefs().GetInt(keys::currentCash), 5000 + 1200);
    EXPECT_EQ(Handler().getRewardedAmount, 1200);
    EXPECT_EQ(Label("/Screen/Total"), "5000");  // the balance before this reward
    EXPECT_EQ(Label("/Screen/Ak47/Total"), "5000");
    EXPECT_EQ(MissionCompleteHandler::instance.Get(), &Handler());
    EXPECT_EQ(ProgressionTexts(), std::vector<std::string>{"Env ID 1 Level ID  2 Complted"});
    EXPECT_FALSE(Active("/Hud/Crosshair"));
    // The level's sounds stop and the victory music plays at 0.6.
    EXPECT_EQ(Played("music1"), 1);
    EXPECT_EQ(Played("music0") + Played("music2"), 0);
    EXPECT_TRUE(Comp<AudioSource>("/SoundManager").isPlaying());
    EXPECT_FLOAT_EQ(Comp<AudioSource>("/SoundManager").volume, 0.6f);

    struct Case {
        int reward;
        std::vector<std::string> shown;
    };
    // The label climbs in steps of 500 and the last step is cut to the reward: 1200 shows 500,
    // 1000, 1200, and 250 shows only 250. Zero and a negative reward leave it at 0.
    for (const Case& c : {Case{1200, {"500", "1000", "1200"}}, Case{1000, {"500", "1000"}}, Case{0, {}},
                          Case{-300, {}}, Case{250, {"250"}}}) {
        // Index 1 is level 2, the level completed below.
        Handler().RewardedAmount[1] = c.reward;
        Comp<Text>("/Screen/Cash").text = "0";
        int coinsBefore = Played("coin");
        Complete(1, 2);
        std::vector<std::string> shown;
        std::vector<double> at;
        // Samples the label once a frame and keeps each change with its time. Complete has already
        // run one frame, so the first step may be there at once.
        for (int f = 0; f < 60; ++f) {
            std::string now = Label("/Screen/Cash");
            if (now != (shown.empty() ? "0" : shown.back())) {
                shown.push_back(now);
                at.push_back(world().time().time);
            }
            Frames(1);
        }
        EXPECT_EQ(shown, c.shown) << "reward " << c.reward;
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_NEAR(at[i] - at[i - 1], MissionCompleteHandler::kCountInterval, dt + 1e-6);
        EXPECT_EQ(Played("coin") - coinsBefore, static_cast<int>(c.shown.size()));
    }
}

TEST_F(MissionCompleteTest, ProgressRisesOnlyWhenTheNewestLevelIsCompleted) {
    struct Case {
        int env, level;
        const char* key;
        int before, after;
    };
    // Level 3 at progress 3 is the newest level and gives 4, while level 2 at progress 4 is a
    // replay and changes nothing. Progress stops at 60, and completing a level of environment 4
    // moves none of the three keys.
    for (const Case& c :
         {Case{1, 3, keys::PoolEnvProgress, 3, 4}, Case{1, 2, keys::PoolEnvProgress, 4, 4},
          Case{2, 5, keys::TurrenEnvProgress, 5, 6}, Case{3, 7, keys::ForestEnvProgress, 7, 8},
          Case{3, 7, keys::ForestEnvProgress, 8, 8}, Case{1, 60, keys::PoolEnvProgress, 60, 60},
          Case{4, 3, keys::PoolEnvProgress, 3, 3}}) {
        Restart(1);
        Open();
        // The three keys start at the same value, so a rise in the wrong environment would be
        // noticed.
        for (const char* k : {keys::PoolEnvProgress, keys::TurrenEnvProgress, keys::ForestEnvProgress})
            prefs().SetInt(k, c.before);
        Complete(c.env, c.level);
        SCOPED_TRACE("env " + std::to_string(c.env) + " level " + std::to_string(c.level));
        for (const char* k : {keys::PoolEnvProgress, keys::TurrenEnvProgress, keys::ForestEnvProgress})
            EXPECT_EQ(prefs().GetInt(k), k == std::string(c.key) ? c.after : c.before) << k;
        // Level 60 is the last one, so the button for the next level is off.
        EXPECT_EQ(Active("/Screen/Next"), c.level != 60);
    }
}

TEST_F(MissionCompleteTest, AtMostOneOfferOrMessageInTheirOrder) {
    struct Case {
        const char* name;
        int env, level, cashBefore;
        std::map<std::string, int> profile;
        const char* shown;  // null: none
    };
    // The reward is paid before the offers are weighed: 18600 plus 1400 for level 4 makes exactly
    // 20000, enough for the MP5, and 42500 plus 2500 for level 15 makes exactly 45000 for the
    // AK47. With 100 in cash the MP5 offer falls away and the message takes its place.
    const std::vector<Case> cases = {
        {"MP5 offer before the message",
         1,
         4,
         20000 - Reward(4),
         {{keys::PoolEnvProgress, 10}},
         "/Screen/Mp5"},
        {"too little cash for the MP5", 1, 4, 100, {{keys::PoolEnvProgress, 10}}, "/Screen/Unlocked"},
        {"MP5 owned", 1, 4, 90000, {{keys::isMp5, 1}}, nullptr},
        {"AK47 offer", 2, 15, 45000 - Reward(15), {{keys::TurrenEnvProgress, 10}}, "/Screen/Ak47"},
        {"AK47 owned", 1, 15, 90000, {{keys::isAK47, 1}}, nullptr},
        {"no offer off its level", 1, 5, 90000, {}, nullptr},
        {"second environment's message", 2, 3, 0, {{keys::TurrenEnvProgress, 10}}, "/Screen/Unlocked"},
        {"message already shown",
         1,
         3,
         0,
         {{keys::PoolEnvProgress, 10}, {keys::modeunlockcheck_PoolEnv, 1}},
         nullptr},
    };
    for (const Case& c : cases) {
        Restart(1);
        Open();
        prefs().SetInt(keys::currentCash, c.cashBefore);
        for (const auto& [k, v] : c.profile) prefs().SetInt(k, v);
        Complete(c.env, c.level);
        SCOPED_TRACE(c.name);
        for (const char* panel : {"/Screen/Mp5", "/Screen/Ak47", "/Screen/Unlocked"})
            EXPECT_EQ(Active(panel), c.shown && std::string(c.shown) == panel) << panel;
        bool unlocked = c.shown && std::string(c.shown) == "/Screen/Unlocked";
        if (unlocked) {
            EXPECT_EQ(
                prefs().GetInt(c.env == 1 ? keys::modeunlockcheck_PoolEnv : keys::modeunlockcheck_TurrenEnv),
                1);
        } else if (!c.profile.count(keys::modeunlockcheck_PoolEnv)) {
            // A message held back by an offer must not count as shown, so its flag stays 0. Cases
            // that set the flag themselves are left out.
            EXPECT_EQ(prefs().GetInt(keys::modeunlockcheck_PoolEnv), 0);
        }
    }
}

TEST_F(MissionCompleteTest, ReachingProgressTenShowsTheModeMessageTheFirstTimeOnly) {
    // Progress rises from 9 to 10 through this very completion and the message appears at once, so
    // the rise has to come before the check.
    prefs().SetInt(keys::PoolEnvProgress, 9);
    Complete(1, 9);
    EXPECT_EQ(prefs().GetInt(keys::PoolEnvProgress), 10);
    EXPECT_TRUE(Active("/Screen/Unlocked"));
    EXPECT_EQ(prefs().GetInt(keys::modeunlockcheck_PoolEnv), 1);

    // The message panel is switched off by hand because Complete only toggles the screen above it,
    // and Active reads the panel's own flag.
    Obj("/Screen/Unlocked").SetActive(false);
    Complete(1, 9);
    Complete(1, 10);
    EXPECT_FALSE(Active("/Screen/Unlocked"));
}

TEST_F(MissionCompleteTest, AGrenadeRewardAddsTwoEachTimeBesideAnyOffer) {
    prefs().SetInt(keys::GrenadeCounter, 3);
    // A reward level is matched against the selected level minus one: completing level 3 finds the
    // entry 2, and completing level 4 finds the entry 3.
    Complete(1, 3);  // rewardLevels[0] = 2: type 0
    EXPECT_TRUE(Active("/Screen/Reward"));
    EXPECT_EQ(Label("/Screen/Reward/Text"), "2 Grenades.");
    EXPECT_EQ(Comp<Image>("/Screen/Reward/Icon").sprite, sprites[0]);
    EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), 5);
    Complete(1, 3);
    EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), 7);
    EXPECT_EQ(logs().Count("Show Reward"), 2);

    // 30000 plus 1400 is enough for the MP5, so the offer and the reward panel must both be open.
    prefs().SetInt(keys::currentCash, 30000);
    Complete(1, 4);  // type 1, beside the MP5 offer
    EXPECT_TRUE(Active("/Screen/Mp5"));
    EXPECT_TRUE(Active("/Screen/Reward"));
    EXPECT_EQ(Label("/Screen/Reward/Text"), "2 Armory Helmets.");
    EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter), 7);
}

TEST_F(MissionCompleteTest, EachRewardTypeFillsThePanelItsWay) {
    struct Case {
        int type;
        const char* text;
        int sprite;  // -1: unchanged
        int grenades;
    };
    // Types 1, 2 and 3 share the sprite at index 2, and 1 and 2 share the text too. An unknown
    // type such as 7 or -1 still opens the panel but leaves text, icon and grenades alone.
    for (const Case& c : {Case{0, "2 Grenades.", 0, 2}, Case{1, "2 Armory Helmets.", 2, 0},
                          Case{2, "2 Armory Helmets.", 2, 0}, Case{3, "2 Armory Jackets.", 2, 0},
                          Case{7, "?", -1, 0}, Case{-1, "?", -1, 0}}) {
        Comp<Text>("/Screen/Reward/Text").text = "?";
        Comp<Image>("/Screen/Reward/Icon").sprite = {};
        Obj("/Screen/Reward").SetActive(false);
        int before = prefs().GetInt(keys::GrenadeCounter);
        Handler().ShowRewardePanelByID(c.type);
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_TRUE(Active("/Screen/Reward"));
        EXPECT_EQ(Label("/Screen/Reward/Text"), c.text);
        EXPECT_EQ(Comp<Image>("/Screen/Reward/Icon").sprite,
                  c.sprite < 0 ? AssetRef<Sprite>() : sprites[static_cast<size_t>(c.sprite)]);
        EXPECT_EQ(prefs().GetInt(keys::GrenadeCounter) - before, c.grenades);
    }
}

TEST_F(MissionCompleteTest, ALevelBeyondTheRewardListPaysTheNearestLevel) {
    // 61 is paid as level 60 with 7000, and 0 as level 1 with 1100. Cash is set to 0 each time, so
    // the balance afterwards is the payment.
    for (auto [level, paid] : {std::pair{61, Reward(60)}, std::pair{0, Reward(1)}}) {
        prefs().SetInt(keys::currentCash, 0);
        logs().Clear();
        Complete(1, level);
        EXPECT_TRUE(logs().Contains("selectedLevelID " + std::to_string(level) + " is outside 1 to 60"));
        EXPECT_EQ(prefs().GetInt(keys::currentCash), paid) << level;
    }
}

class GamePlayStatsManagerTest : public test::level::LevelFixture {};

TEST_F(GamePlayStatsManagerTest, CountsUpInTensWithACoinSoundEachStep) {
    LoadScene(R"({"objects": [{"name": "Stats", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "GamePlayStatsManager", "cashText": "./Cash#Text", "source": ".#AudioSource"}],
        "children": [{"name": "Cash", "components": [{"type": "Text", "text": "100"}]}]}]})");
    Frames(1);
    auto& stats = Comp<GamePlayStatsManager>("/Stats");
    EXPECT_EQ(GamePlayStatsManager::Instance.Get(), &stats);
    // 25 takes three steps of 10. After two intervals and a frame the label has gone from 100 over
    // 110 to 120, with the third step still to come.
    stats.StartCoroutine(stats.AddCash(25));
    Seconds(2 * GamePlayStatsManager::kCountInterval + dt);
    EXPECT_EQ(Comp<Text>("/Stats/Cash").text, "120");
    Seconds(1);
    EXPECT_EQ(Comp<Text>("/Stats/Cash").text, "130");  // three steps of 10 reach 25
}

}  // namespace
}  // namespace ss
