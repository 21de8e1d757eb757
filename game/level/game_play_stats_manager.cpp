/*
 * Counts cash up on a label in timed steps, each with a random coin sound if a source and sounds
 * are set.
 */
#include "game/level/game_play_stats_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/level/level_links.h"

namespace ss {

void GamePlayStatsManager::Reflect(TypeBuilder<GamePlayStatsManager>& t) {
    t.Field("totalCashText", &GamePlayStatsManager::totalCashText)
        .Field("totalGoldText", &GamePlayStatsManager::totalGoldText)
        .Field("cashText", &GamePlayStatsManager::cashText)
        .Field("coins", &GamePlayStatsManager::coins)
        .Field("source", &GamePlayStatsManager::source)
        .Field("musicManager", &GamePlayStatsManager::musicManager);
}

void GamePlayStatsManager::Start() {
    // Instance is set only in Start, so it can't be relied on earlier.
    Instance = this;
}

Routine GamePlayStatsManager::AddCash(int amount) {
    // An amount of 25 takes three steps (0, 10 and 20 are below it) and adds 30; zero or less adds
    // nothing.
    for (int steps = 0; kCountStep * steps < amount; ++steps) {
        co_await WaitForSeconds(kCountInterval);
        // The label's text is itself the running total, and text that is not a number counts as 0.
        if (Text* label = cashText.Get())
            label->text = std::to_string(ParseInt(label->text).value_or(0) + kCountStep);
        if (AudioSource* s = source.Get(); s && !coins.empty())
            s->PlayOneShot(coins[static_cast<size_t>(random().Range(0, static_cast<int>(coins.size())))]);
    }
}

}  // namespace ss
