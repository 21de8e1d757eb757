/*
 * Checks load requests against the build list, then carries them out at the end of a frame. An
 * immediate request is only a remembered name; background ones wait in a queue, and the front one
 * advances a step per frame through progress, building and activation. Both paths build a complete
 * scene before handing it to the world, so a content error is logged while the open scene stays.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/content_loader.h"

namespace ss {

namespace {
// Progress goes 0, 0.3, 0.6 on the first two steps; the third builds the scene and sets 0.9, so
// activation comes on the fourth at the earliest.
constexpr float kProgressStep = 0.3f;
constexpr float kReadyProgress = 0.9f;  // all loaded, waiting for activation
}  // namespace

struct SceneManager::Staged {
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> scene;
};

SceneManager::SceneManager(World& world) : world_(world) {}

// Only the world's teardown ends a scene manager, and the world has freed every object by then, a
// staged scene's included: destroying them here again would touch freed memory.
SceneManager::~SceneManager() = default;

void SceneManager::LoadBuildSettings() {
    Json doc = world_.assets().ReadJson("build.json");
    auto scenes = doc.find("scenes");
    if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
        throw ContentError("build.json: expected {\"scenes\": [names]}");
    std::vector<std::string> names;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        if (!s.is_string() || s.get<std::string>().empty())
            throw ContentError("build.json: scenes[" + std::to_string(i) + "]: expected a scene name");
        names.push_back(s.get<std::string>());
    }
    // Replaced only after every entry has passed, so a bad file leaves the previous list in place.
    build_ = std::move(names);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    // A name listed twice gives its first position.
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

std::string SceneManager::FileOf(std::string_view name) const {
    return "scenes/" + std::string(name) + ".json";
}

bool SceneManager::Known(std::string_view name, std::string* error) const {
    if (name.empty()) {
        *error = "cannot load a scene with an empty name";
        return false;
    }
    if (BuildIndexOf(name) < 0) {
        *error = "scene \"" + std::string(name) + "\" is not in the build";
        return false;
    }
    return true;
}

void SceneManager::LoadScene(std::string_view name) {
    std::string error;
    if (!Known(name, &error)) {
        world_.log().Error(error);
        return;
    }
    // One slot: a second valid request in the same frame replaces the first, while a rejected name
    // leaves an earlier request standing.
    pendingImmediate_ = std::string(name);
    hasPendingImmediate_ = true;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        world_.log().Error("no scene at build position " + std::to_string(buildIndex));
        return;
    }
    LoadScene(build_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = std::string(name);
    std::string error;
    if (!Known(name, &error)) {
        world_.log().Error(error);
        op->error_ = error;
        // A rejected load comes back already done and is never queued, so callers must look at
        // error() as well as isDone().
        op->done_ = true;
        return op;
    }
    async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        auto op = std::make_shared<AsyncOperation>();
        op->error_ = "no scene at build position " + std::to_string(buildIndex);
        op->done_ = true;
        world_.log().Error(op->error_);
        return op;
    }
    return LoadSceneAsync(build_[static_cast<size_t>(buildIndex)]);
}

// The build list is not consulted for permission here: a scene outside it can still load, with
// buildIndex -1. With a document given, the name also serves as the file label in error messages.
bool SceneManager::Activate(std::string_view name, const Json* doc) {
    try {
        ContentLoader loader(world_);
        std::unique_ptr<Scene> scene = doc ? loader.BuildScene(*doc, std::string(name), std::string(name))
                                           : loader.LoadScene(FileOf(name), std::string(name));
        scene->buildIndex = BuildIndexOf(name);
        world_.ActivateScene(std::move(scene));
        return true;
    } catch (const ContentError& e) {
        world_.log().Error(std::string("scene \"") + std::string(name) + "\" not loaded: " + e.what());
        return false;
    }
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    World::Scope scope(world_);
    return Activate(name, nullptr);
}
bool SceneManager::LoadSceneNow(std::string_view name, const Json& doc) {
    World::Scope scope(world_);
    return Activate(name, &doc);
}

std::string SceneManager::activeSceneName() const {
    Scene* s = world_.activeScene();
    return s ? s->name : std::string();
}

void SceneManager::EndOfFrame() {
    if (hasPendingImmediate_) {
        // Flag and name are taken before activating, so a LoadScene made during activation stays
        // pending for the next frame. The background queue is not cancelled; it resumes on a later
        // frame.
        hasPendingImmediate_ = false;
        std::string name = std::move(pendingImmediate_);
        Activate(name, nullptr);
        return;
    }
    if (async_.empty()) return;
    // Our own reference keeps the operation alive after it is erased from the queue below.
    std::shared_ptr<AsyncOperation> op = async_.front();
    // The small tolerance keeps rounding in the repeated additions from causing an extra step at
    // 0.6.
    if (op->progress_ + 1e-6f < kReadyProgress - kProgressStep) {
        op->progress_ += kProgressStep;
        return;
    }
    if (!op->built_) {
        // Set before the attempt, so a scene is built once however long activation is held back.
        op->built_ = true;
        try {
            staged_ = std::make_unique<Staged>();
            staged_->op = op;
            staged_->scene = ContentLoader(world_).LoadScene(FileOf(op->scene_), op->scene_);
            staged_->scene->buildIndex = BuildIndexOf(op->scene_);
            op->progress_ = kReadyProgress;
        } catch (const ContentError& e) {
            // Drops the half-filled stage; the next queued load starts on the following frame.
            staged_.reset();
            op->error_ = e.what();
            op->done_ = true;
            async_.erase(async_.begin());
            world_.log().Error("scene \"" + op->scene_ + "\" not loaded: " + e.what());
        }
        return;
    }
    // While the caller holds activation back, the operation stays at the front, so loads queued
    // behind it wait too.
    if (!op->allowSceneActivation) return;
    // The scene is moved out first because resetting the stage would destroy it. The operation is
    // finished and off the queue before activation, so code running then sees it done and can
    // queue another load.
    std::unique_ptr<Scene> scene = std::move(staged_->scene);
    staged_.reset();
    async_.erase(async_.begin());
    op->progress_ = 1.0f;
    op->done_ = true;
    world_.ActivateScene(std::move(scene));
}

}  // namespace ss
