#pragma once
// The two background-loading routines every scene change after the boot goes through: the menu's
// (with a progress bar) and the level's (the empty name reloads the scene now open). The menu and
// level managers keep the state (`loadingScreen`, `progressionBar`, `asyncLoadLevel`) and attach
// these.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace ss {

class AsyncOperation;
class Component;
class GameObject;
class Image;

namespace scene_loading {

// The bar is full once the load reports 0.9 (everything read, waiting to switch).
inline constexpr float kReadyProgress = 0.9f;
float ProgressBarFill(float progress);  // progress / 0.9, within 0..1

// The scene of a menu environment id (0 the menu, 1..3 the environments), or empty with a
// content error against `owner` for any other id.
std::string MenuSceneForEnvironment(Component& owner, int envId);
// The level loader's name: the empty name means the scene now active.
std::string LevelSceneName(Component& owner, std::string_view name);

// Activates the loading screen, starts the background load (handle in `handle`) and fills the bar
// with the reported progress once a frame until the load is done. An empty name loads nothing.
Routine MenuLoadRoutine(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                        Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle);
// The same without a bar.
Routine LevelLoadRoutine(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                         std::shared_ptr<AsyncOperation>& handle);

// What the managers' buttons call. Each starts its routine on `owner`, unless a load of the owner
// is already running (a second tap is ignored: nothing cancels a load, and a second one would
// replace the new scene again). Returns whether a load was started.
bool StartMenuLoad(Component& owner, std::string scene, Ref<GameObject> loadingScreen,
                   Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle);
bool StartMenuLoadForEnvironment(Component& owner, int envId, Ref<GameObject> loadingScreen,
                                 Ref<Image> progressionBar, std::shared_ptr<AsyncOperation>& handle);
bool StartLevelLoad(Component& owner, std::string_view name, Ref<GameObject> loadingScreen,
                    std::shared_ptr<AsyncOperation>& handle);

}  // namespace scene_loading
}  // namespace ss
