#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class World;

// A background scene load: progress in steps up to 0.9, then activation, then done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }
    const std::string& error() const { return error_; }  // set when the load failed

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool built_ = false;
    std::string error_;
};

// Loads scenes by name or build position. Every load replaces all open scenes except the objects
// marked to survive. Loads take effect at the end of the frame; a failed load leaves the open scene.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Reads content/build.json: {"scenes": ["Name", ...]}; scene "Name" is scenes/Name.json.
    void LoadBuildSettings();
    void SetBuildScenes(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& buildScenes() const { return build_; }
    int BuildIndexOf(std::string_view name) const;

    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Outside a frame (the first scene, tools, tests): builds and activates now. Returns false and
    // logs the error if the scene cannot be loaded.
    bool LoadSceneNow(std::string_view name);
    bool LoadSceneNow(std::string_view name, const Json& doc);

    std::string activeSceneName() const;
    // A load is waiting for the end of a frame or being built in the background.
    bool loading() const { return hasPendingImmediate_ || !async_.empty(); }

    // End of frame: a pending immediate load, or the next step of a background one.
    void EndOfFrame();

private:
    struct Staged;
    bool Activate(std::string_view name, const Json* doc);
    std::string FileOf(std::string_view name) const;
    bool Known(std::string_view name, std::string* error) const;

    World& world_;
    std::vector<std::string> build_;
    std::string pendingImmediate_;
    bool hasPendingImmediate_ = false;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    std::unique_ptr<Staged> staged_;
};

}  // namespace ss
