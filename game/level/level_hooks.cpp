#include "game/level/level_hooks.h"

#include "engine/core/world.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_health.h"
#include "framework/ai/ai_hooks.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_hud.h"
#include "game/level/level_handler.h"
#include "game/level/level_links.h"
#include "game/level/level_placement_manager.h"
#include "game/level/player_manager.h"

namespace ss {

namespace {

// Last step of an agent's kill step, once per agent: the death counts for the mission at once
// and the agent goes at the end of the frame.
void CountKill(AiBehaviour& agent) {
    World& world = agent.world();
    GameObject* holder = world.FindWithTag(tags::LevelPlacementManager);
    if (auto* lpm = holder ? holder->GetComponent<LevelPlacementManager>() : nullptr)
        --lpm->remainingEnemy;
    else
        world.log().ContentError(Where(agent), std::string("no object tagged \"") +
                                                   tags::LevelPlacementManager + "\" to count the kill");
    world.Destroy(&agent.gameObject());
}

// A health receiver was disabled (in the death check, or with its object): the agent leaves the
// living list, and a replacement may come in.
void RemoveAgent(AiHealth& receiver) {
    receiver.log().Info("removed");
    LevelHandler* handler = LevelHandler::instance.Get();
    if (!handler) return;  // agents of a scene without levels
    handler->ForgetEnemy(receiver.gameObject());
    handler->RemoveEnemyFromList();
}

constexpr double kPauseAfterDeath = 2;

Routine PauseWithFailedScreen(Ref<FpsHud> hud) {
    co_await WaitForSeconds(kPauseAfterDeath);
    FpsHud* h = hud.Get();
    if (!h) co_return;
    if (auto* manager = h->GetComponent<PlayerManager>(); manager && manager->missionFailedScreen)
        manager->missionFailedScreen->SetActive(true);
    else
        h->log().ContentError(Where(*h), "no PlayerManager with a missionFailedScreen on the HUD's object");
    h->world().SetTimeScale(0);
}

// Every frame the HUD shows a health of 0: the game pauses on the mission-failed screen 2 s later,
// half a second after PlayerManager opened it.
void PauseWhenDead(FpsHud& hud) {
    // While paused a call scheduled now would fall due with the one from the pausing frame and do
    // the same; not scheduling it keeps a long pause from piling them up.
    if (hud.time().timeScale == 0) return;
    hud.StartCoroutine(PauseWithFailedScreen(&hud));
}

}  // namespace

void InstallLevelHooks(World& world) {
    if (AiHooks* ai = world.GetService<AiHooks>()) {
        ai->kill = CountKill;
        ai->removal = RemoveAgent;
    } else {
        world.log().Error(
            "InstallLevel: the AI module is not installed; enemy deaths will not reach the level");
    }
    if (auto* fps = world.GetService<FpsHooks>())
        fps->hudZeroHealth = PauseWhenDead;
    else
        world.log().Error(
            "InstallLevel: the FPS module is not installed; the player's death will not pause the game");
}

}  // namespace ss
