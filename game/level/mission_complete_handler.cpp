/*
 * Runs the mission-complete screen: on activation it reports the win, quiets the level, plays the
 * victory music, pays the reward into the stored profile and then updates what the player sees.
 * Awake finds the player's record, and OnEnable takes the environment and level ids from it and
 * passes them to the helpers in a fixed order. The profile is the state the helpers share: the
 * reward is stored first, so the offer check sees the new balance, while the AddCash routine only
 * animates a label. Missing references are mostly logged and skipped, so the rest of the sequence
 * still runs.
 */
#include "game/level/mission_complete_handler.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/level_links.h"
#include "game/player/game_play_sound_handler.h"
#include "game/player/level_manager_script.h"
#include "game/profile/environments.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "game/services/progression_events.h"

namespace ss {

namespace {
// An offer needs at least this cash, reward included, and exactly the paired level: 20000 after
// level 4 qualifies, 19999 or a win on level 5 does not.
constexpr int kMp5OfferCash = 20000;
constexpr int kMp5OfferLevel = 4;
constexpr int kAk47OfferCash = 45000;
constexpr int kAk47OfferLevel = 15;
// Compared for equality with the stored progress: winning level 9 while the store holds 9 raises
// it to 10 and makes the message due, whereas a store already at 11 does not.
constexpr int kModeUnlockProgress = 10;
}  // namespace

// The registered names are plain strings, so renaming a C++ member does not change the name it is
// known by here.
void MissionCompleteHandler::Reflect(TypeBuilder<MissionCompleteHandler>& t) {
    t.Field("RewardedAmount", &MissionCompleteHandler::RewardedAmount)
        .Field("cashTM", &MissionCompleteHandler::cashTM)
        .Field("getRewardedAmount", &MissionCompleteHandler::getRewardedAmount)
        .Field("crossHair", &MissionCompleteHandler::crossHair)
        .Field("statsHolder", &MissionCompleteHandler::statsHolder)
        .Field("soundHandler", &MissionCompleteHandler::soundHandler)
        .Field("btnNext", &MissionCompleteHandler::btnNext)
        .Field("buyWeaponScreen", &MissionCompleteHandler::buyWeaponScreen)
        .Field("buyWeaponScreenAK47", &MissionCompleteHandler::buyWeaponScreenAK47)
        .Field("unlockedmodemessage", &MissionCompleteHandler::unlockedmodemessage)
        .Field("rewardLevels", &MissionCompleteHandler::rewardLevels)
        .Field("rewardType", &MissionCompleteHandler::rewardType)
        .Field("rewardedPanel", &MissionCompleteHandler::rewardedPanel)
        .Field("rewardText", &MissionCompleteHandler::rewardText)
        .Field("TotalCoins", &MissionCompleteHandler::TotalCoins)
        .Field("TotalCoinsAK", &MissionCompleteHandler::TotalCoinsAK)
        .Field("rewardedIcon", &MissionCompleteHandler::rewardedIcon)
        .Field("rewardedSprites", &MissionCompleteHandler::rewardedSprites)
        .Method("ShowRewardePanelByID", &MissionCompleteHandler::ShowRewardePanelByID);
}

void MissionCompleteHandler::Awake() {
    instance = this;
    // Overwrites whatever the field held before; OnEnable relies on this lookup.
    statsHolder = UserStatsHolder::Find(*this);
    // The balance before this mission's reward: the reward is paid on activation, after this.
    std::string cash = std::to_string(world().prefs().GetInt(keys::currentCash));
    // Both labels are optional, and an unset one is skipped without a report.
    if (Text* label = TotalCoins.Get()) label->text = cash;
    if (Text* label = TotalCoinsAK.Get()) label->text = cash;
}

void MissionCompleteHandler::OnEnable() {
    UserStatsHolder* record = statsHolder.Get();
    // Without a record both ids fall back to 0, and the sequence still runs with them.
    int envId = record ? record->selectedEnvID : 0;
    int levelId = record ? record->selectedLevelID : 0;
    ProfileStore& prefs = world().prefs();

    progression::SendLevelCompleted(world(), envId, levelId);
    // Stopping comes before the music, so that the stop cannot catch the track started next.
    StopLevelSounds();
    PlayVictoryMusic();

    // Levels count from 1 and the table from 0, so level 4 is paid RewardedAmount[3]. A checked
    // level of 0 pays nothing and keeps the index from dropping below the table.
    int rewardLevel =
        level::CheckedLevel(*this, levelId, static_cast<int>(RewardedAmount.size()), "RewardedAmount");
    getRewardedAmount = rewardLevel > 0 ? RewardedAmount[static_cast<size_t>(rewardLevel - 1)] : 0;
    // Stored in full before the count-up begins, so leaving the screen in the middle of the
    // animation costs the player nothing.
    prefs.SetInt(keys::currentCash, prefs.GetInt(keys::currentCash) + getRewardedAmount);

    Show(crossHair, "crossHair", false);
    // The routine carries on over later frames; the steps below do not wait for it.
    StartCoroutine(AddCash(getRewardedAmount, kCountStep));
    // Comes before the offer step, which reads stored environment progress and should see a raise
    // made by this win.
    RaiseProgress(envId, levelId);
    ShowOfferOrMessage(levelId);
    ShowReward(levelId);
}

void MissionCompleteHandler::StopLevelSounds() {
    if (auto* hud = world().FindObjectOfType<LevelManagerScript>())
        hud->StopAllAudioSource();
    else
        log().ContentError(Where(*this), "no LevelManagerScript to stop the level's sounds");
}

void MissionCompleteHandler::PlayVictoryMusic() {
    GamePlaySoundHandler* handler = soundHandler.Get();
    auto* source = handler ? handler->gameObject().GetComponent<AudioSource>() : nullptr;
    // The source is null both without a handler and without the component, so past this test the
    // handler is known to be set too.
    if (!source) {
        log().ContentError(Where(*this),
                           "soundHandler is not set or has no AudioSource for the victory music");
        return;
    }
    // The handler's music source is the one on its object; it sets the clip and plays.
    source->volume = kVictoryVolume;
    handler->TriggerBGSoundEffect(kVictoryMusic);
}

// The stored value is the newest open level: with 7 stored, winning level 7 stores 8, while
// replaying level 5 leaves 7.
void MissionCompleteHandler::RaiseProgress(int envId, int levelId) {
    // Returning here also leaves the progress alone, so winning level 60 does not open a level 61.
    if (levelId == kLastLevel) {
        Show(btnNext, "btnNext", false);  // the last level has no next one
        return;
    }
    const char* key = EnvironmentProgressKey(envId);
    // An environment without a progress key has nothing to raise.
    if (!key) return;
    ProfileStore& prefs = world().prefs();
    // Only completing the newest open level opens another; replays open nothing.
    if (prefs.GetInt(key) == levelId) prefs.SetInt(key, levelId + 1);
}

// At most one screen opens per call, and the branch order is the priority. A weapon offer holds
// back a mode message that is also due; its flag stays 0, so the message can still appear after a
// later win while the progress is 10.
void MissionCompleteHandler::ShowOfferOrMessage(int levelId) {
    ProfileStore& prefs = world().prefs();
    int cash = prefs.GetInt(keys::currentCash);  // the reward included
    if (cash >= kMp5OfferCash && prefs.GetInt(keys::isMp5) == 0 && levelId == kMp5OfferLevel) {
        Show(buyWeaponScreen, "buyWeaponScreen", true);
    } else if (cash >= kAk47OfferCash && prefs.GetInt(keys::isAK47) == 0 && levelId == kAk47OfferLevel) {
        Show(buyWeaponScreenAK47, "buyWeaponScreenAK47", true);
    } else if (prefs.GetInt(keys::PoolEnvProgress) == kModeUnlockProgress &&
               prefs.GetInt(keys::modeunlockcheck_PoolEnv) == 0) {
        // Progress can stay at 10 through many replays; this flag is what keeps the message from
        // opening again each time.
        prefs.SetInt(keys::modeunlockcheck_PoolEnv, 1);
        Show(unlockedmodemessage, "unlockedmodemessage", true);
    } else if (prefs.GetInt(keys::TurrenEnvProgress) == kModeUnlockProgress &&
               prefs.GetInt(keys::modeunlockcheck_TurrenEnv) == 0) {
        // Each mode has its own flag, so both messages can appear, on separate wins.
        prefs.SetInt(keys::modeunlockcheck_TurrenEnv, 1);
        Show(unlockedmodemessage, "unlockedmodemessage", true);
    }
}

// Entries are level indices from 0, so an entry of 4 matches level id 5. The first match ends the
// search, even when its type is missing, so a later duplicate entry has no effect.
void MissionCompleteHandler::ShowReward(int levelId) {
    for (size_t i = 0; i < rewardLevels.size(); ++i) {
        if (levelId != rewardLevels[i] + 1) continue;
        log().Info("Show Reward");
        if (i < rewardType.size())
            ShowRewardePanelByID(rewardType[i]);
        else
            log().ContentError(Where(*this), "rewardLevels[" + std::to_string(i) +
                                                 "] has no rewardType entry; no reward is shown");
        return;
    }
}

void MissionCompleteHandler::ShowRewardePanelByID(int id) {
    size_t sprite = 0;
    // Staying null marks an unknown type: icon and label are then left alone, but the panel still
    // opens at the end.
    const char* text = nullptr;
    switch (id) {
        case 0:
            text = "2 Grenades.";
            break;
        case 1:
        case 2:
            sprite = 2;
            text = "2 Armory Helmets.";
            break;
        // With three sprites the jackets share index 2 with the helmets; with four or more they
        // take index 3.
        case 3:
            // Jackets have their own picture after the helmets' when the content gives one.
            sprite = rewardedSprites.size() > 3 ? 3 : 2;
            text = "2 Armory Jackets.";
            break;
        default:
            break;  // an unknown type keeps the panel as it is
    }
    if (text) {
        // The index is checked against the list because its length comes from content; a missing
        // picture is logged and the text below is still set.
        if (Image* icon = rewardedIcon.Get(); icon && sprite < rewardedSprites.size())
            icon->sprite = rewardedSprites[sprite];
        else
            log().ContentError(Where(*this), "rewardedIcon or rewardedSprites[" + std::to_string(sprite) +
                                                 "] is missing for reward type " + std::to_string(id));
        if (Text* label = rewardText.Get()) label->text = text;
    }
    // The grenades are credited even if the icon or label was missing: a stored count of 3 becomes
    // 5.
    if (id == 0) {
        ProfileStore& prefs = world().prefs();
        prefs.SetInt(keys::GrenadeCounter, prefs.GetInt(keys::GrenadeCounter) + kGrenadeReward);
    }
    Show(rewardedPanel, "rewardedPanel", true);
}

// An amount of 1200 in steps of 500 adds 500, 500 and 200, each after a 0.05 second wait. An
// amount of 0 ends at once; the step must be above 0, or the loop would not advance.
Routine MissionCompleteHandler::AddCash(int amount, int step) {
    for (int counted = 0; counted < amount; counted += step) {
        co_await WaitForSeconds(kCountInterval);
        // Display only: the profile already holds the exact reward.
        int shown = std::min(step, amount - counted);
        // The label's own text is the running total: each step parses it, counts unreadable text
        // as 0 and writes back the sum.
        if (Text* label = cashTM.Get())
            label->text = std::to_string(ParseInt(label->text).value_or(0) + shown);
        // Without a tagged sound object the count simply runs silently.
        if (GameObject* sounds = world().FindWithTag(tags::GP_SoundManager))
            if (auto* handler = sounds->GetComponent<GamePlaySoundHandler>()) handler->PlayRandomCoinEffect();
    }
}

// The field name is passed in because the reference itself cannot tell the log which field was
// left unset.
void MissionCompleteHandler::Show(const Ref<GameObject>& object, const char* field, bool active) {
    if (GameObject* o = object.Get())
        o->SetActive(active);
    else
        log().ContentError(Where(*this), std::string(field) + " is not set");
}

}  // namespace ss
