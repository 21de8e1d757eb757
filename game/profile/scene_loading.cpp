/*
 * Loads a scene in the background behind a loading screen. The Start functions settle the scene
 * name, refuse while the caller's handle is unfinished, empty the handle and start a routine. The
 * routine calls Begin, which shows the screen and fills the handle, then waits frame by frame
 * until the load is done; EndFailed hides the screen again after an error. Caller and routine
 * share the handle by reference, and it is both the guard against a second load and the sign that
 * one began.
 */
#include "game/profile/scene_loading.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/profile/environments.h"

namespace ss::scene_loading {

namespace {
bool Busy(Component& owner, const std::shared_ptr<AsyncOperation>& handle, std::string_view scene) {
    // A finished handle does not block, so after a failed load the player can try again.
    if (!handle || handle->isDone()) return false;
    owner.log().Warning(owner.path() + ": a load of \"" + handle->sceneName() + "\" is running; \"" +
                        std::string(scene) + "\" is not loaded");
    return true;
}

// Shared start of both routines. False when there is nothing to load.
bool Begin(Component& owner, const std::string& scene, const Ref<GameObject>& loadingScreen,
           std::shared_ptr<AsyncOperation>& handle) {
    // Tested here as well as in the Start functions, because the routines can also be started
    // directly.
    if (scene.empty()) {
        owner.log().ContentError(owner.path(), "no scene name to load");
        return false;
    }
    // A missing screen is logged but does not stop the load.
    if (loadingScreen)
        loadingScreen->SetActive(true);
    else
        owner.log().ContentError(owner.path(),
                                 "no loading screen set; loading \"" + scene + "\" without one");
    handle = owner.world().sceneManager().LoadSceneAsync(scene);
    return true;
}

// A failed load leaves the open scene; give it back to the player.
void EndFailed(const Ref<GameObject>& loadingScreen, const std::shared_ptr<AsyncOperation>& handle) {
    // After a load without error the screen is left on.
    if (!handle->error().empty() && loadingScreen) loadingScreen->SetActive(false);
}
}  // namespace

float ProgressBarFill(float progress) {
    // Progress 0.45 gives 0.5 and 0.9 gives 1; a report of 1.0 would give about 1.11 and is cut to
    // 1.
    return std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}

std::string MenuSceneForEnvironment(Component& owner, int envId) {
    std::string_view scene = EnvironmentSceneName(envId);
    if (scene.empty())
        owner.log().ContentError(owner.path(), "environment id " + std::to_string(envId) +
                                                   " has no scene (expected 0 to 3); nothing is loaded");
    return std::string(scene);
}

std::string LevelSceneName(Component& owner, std::string_view name) {
    if (!name.empty()) return std::string(name);
    return owner.world().sceneManager().activeSceneName();
}

// Parameters taken by value are copied into the coroutine and survive its waits. The handle is a
// reference, so the caller's variable must outlive the routine.
Routine MenuLoadRoutine(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                        Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle) {
    if (!Begin(owner, scene, loadingScreen, handle)) co_return;
    if (!progressionBar)
        owner.log().ContentError(owner.path(), "no progression bar set for the loading screen");
    while (!handle->isDone()) {
        if (progressionBar) progressionBar->SetFillAmount(ProgressBarFill(handle->progress()));
        co_await NextFrame();
    }
    EndFailed(loadingScreen, handle);
}

Routine LevelLoadRoutine(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                         std::shared_ptr<AsyncOperation>& handle) {
    if (!Begin(owner, scene, loadingScreen, handle)) co_return;
    while (!handle->isDone()) co_await NextFrame();
    EndFailed(loadingScreen, handle);
}

bool StartMenuLoad(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                   Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle) {
    if (scene.empty()) {
        owner.log().ContentError(owner.path(), "no scene name to load");
        return false;
    }
    if (Busy(owner, handle, scene)) return false;
    handle.reset();  // stays empty if the routine cannot run (an inactive owner)
    owner.StartCoroutine(MenuLoadRoutine(owner, std::move(scene), loadingScreen, progressionBar, handle));
    // Relies on StartCoroutine running the routine up to its first wait, by which time Begin has
    // filled the handle; null means no load began.
    return handle != nullptr;
}

bool StartMenuLoadForEnvironment(Component& owner, int envId, Ref<GameObject> loadingScreen,
                                 Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle) {
    std::string scene = MenuSceneForEnvironment(owner, envId);
    // The bad id is already logged, so returning here avoids a second error from StartMenuLoad.
    if (scene.empty()) return false;
    return StartMenuLoad(owner, std::move(scene), loadingScreen, progressionBar, handle);
}

bool StartLevelLoad(Component& owner, std::string_view name, Ref<GameObject> loadingScreen,
                    std::shared_ptr<AsyncOperation>& handle) {
    // Resolved before the Busy test, so that its warning names the real scene even when the given
    // name is empty.
    std::string scene = LevelSceneName(owner, name);
    if (scene.empty()) {
        owner.log().ContentError(owner.path(), "no scene name to load");
        return false;
    }
    if (Busy(owner, handle, scene)) return false;
    // Otherwise the handle of an earlier, finished load would make this return true although no
    // routine ran.
    handle.reset();
    owner.StartCoroutine(LevelLoadRoutine(owner, std::move(scene), loadingScreen, handle));
    return handle != nullptr;
}

}  // namespace ss::scene_loading
