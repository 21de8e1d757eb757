/*
 * Start sends the splash event and launches a coroutine that waits mPlaySceneInSeconds before
 * loading the main menu by name.
 */
#include "game/profile/start_next_scene.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/profile/environments.h"
#include "game/services/progression_events.h"

namespace ss {

void StartNextScene::Reflect(TypeBuilder<StartNextScene>& t) {
    t.Field("mPlaySceneInSeconds", &StartNextScene::mPlaySceneInSeconds);
    t.Method("PlayScene", &StartNextScene::StartPlayScene);
}

void StartNextScene::Start() {
    progression::SendSplash(world());
    StartCoroutine(PlayScene());
}

Routine StartNextScene::PlayScene() {
    double wait = mPlaySceneInSeconds;
    // NaN fails every comparison, so wait < 0 alone would let it through; isfinite also catches
    // infinity, which would keep the menu from ever loading.
    if (!std::isfinite(wait) || wait < 0) {
        log().ContentError(path(), "StartNextScene.mPlaySceneInSeconds must be 0 or more (it is " +
                                       std::to_string(mPlaySceneInSeconds) + "); the menu loads at once");
        wait = 0;
    }
    co_await WaitForSeconds(wait);
    world().sceneManager().LoadScene(scenes::MainMenu);
}

}  // namespace ss
