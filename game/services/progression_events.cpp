/*
 * Builds the progression texts and sends them to the analytics service. Each level sender takes
 * its text from the matching public function, those functions share EnvLevel as their common
 * beginning, and every event leaves through Send, which looks up the service and sets the status.
 */
#include "game/services/progression_events.h"

#include "engine/core/world.h"
#include "framework/services/analytics_service.h"

namespace ss::progression {

namespace {
// Both numbers are written as given, with no offset; a change here alters all three level texts.
std::string EnvLevel(int envId, int level) {
    return "Env ID " + std::to_string(envId) + " Level ID  " + std::to_string(level);
}

void Send(World& world, const std::string& text) {
    // Looked up for each event; without the service the text is dropped, not queued.
    if (auto* analytics = world.GetService<AnalyticsService>())
        analytics->NewProgressionEvent(ProgressionStatus::Start, text);
}
}  // namespace

std::string LevelChosenText(int envId, int level) {
    return EnvLevel(envId, level);
}
std::string LevelCompletedText(int envId, int level) {
    return EnvLevel(envId, level) + " Complted";
}
std::string LevelFailedText(int envId, int level) {
    return EnvLevel(envId, level) + " Failed";
}

void SendSplash(World& world) {
    Send(world, kSplash);
}
void SendMainMenu(World& world) {
    Send(world, kMainMenu);
}
void SendLevelChosen(World& world, int envId, int level) {
    Send(world, LevelChosenText(envId, level));
}
void SendLevelCompleted(World& world, int envId, int level) {
    Send(world, LevelCompletedText(envId, level));
}
void SendLevelFailed(World& world, int envId, int level) {
    Send(world, LevelFailedText(envId, level));
}

}  // namespace ss::progression
