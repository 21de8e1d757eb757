/*
 * Maps content paths to files below one root folder and keeps what was read from them: loaded
 * assets, parsed JSON, prefab templates and scene templates. File access passes through Resolve,
 * which refuses a path before the disk is touched. Load runs the loader registered for a type,
 * while LoadPrefab reads JSON and has ContentLoader build it, which may call back into LoadPrefab
 * for nested prefabs. The scene templates depend on ReadJsonCached: they stay valid only while it
 * returns the same document pointer.
 */
#include "engine/scene/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/json_input.h"
#include "engine/core/world.h"
#include "engine/scene/content_loader.h"

namespace ss {

void AssetDatabase::SetContentRoot(std::filesystem::path root) {
    std::error_code ec;
    auto abs = std::filesystem::weakly_canonical(root, ec);
    // weakly_canonical accepts a folder that does not exist yet; if it fails for another reason
    // the root is kept as it was given.
    root_ = ec ? std::move(root) : std::move(abs);
}

namespace {
// No file system takes a longer name; past it the library's calls throw instead of failing.
constexpr size_t kMaxNameLength = 255;
constexpr size_t kMaxPathLength = 4000;

bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}
}  // namespace

std::filesystem::path AssetDatabase::Resolve(std::string_view contentPath) const {
    // Messages show at most the first 80 characters of the path, so an overlong one does not flood
    // the log.
    std::string shown(contentPath.substr(0, 80));
    if (shown.size() < contentPath.size()) shown += "...";
    std::filesystem::path rel(contentPath);
    if (contentPath.empty() || rel.is_absolute())
        throw ContentError("asset path \"" + shown + "\" must be relative to the content folder");
    if (contentPath.size() > kMaxPathLength)
        throw ContentError("asset path \"" + shown + "\" is longer than " + std::to_string(kMaxPathLength) +
                           " characters");
    for (const auto& part : rel) {
        // Each ".." is refused, even in a path such as "a/../b" that would end up inside the
        // folder.
        if (part == "..") throw ContentError("asset path \"" + shown + "\" leaves the content folder");
        if (part.native().size() > kMaxNameLength)
            throw ContentError("asset path \"" + shown + "\" has a name longer than " +
                               std::to_string(kMaxNameLength) + " characters");
    }
    return root_ / rel;
}

// A path that Resolve refuses counts as absent here, so callers can probe any text without
// catching errors.
bool AssetDatabase::Exists(std::string_view contentPath) const {
    try {
        return IsRegularFile(Resolve(contentPath));
    } catch (const ContentError&) {
        return false;
    }
}

Json AssetDatabase::ParseJson(const std::string& text, std::string_view label, bool quoteText) {
    try {
        return ParseJsonInput(text, {.comments = true, .maxDepth = kMaxJsonDepth, .quoteText = quoteText});
    } catch (const JsonInputError& e) {
        throw ContentError(std::string(label) + ": malformed JSON: " + e.what());
    }
}

Json AssetDatabase::ReadJson(std::string_view contentPath, bool quoteText) const {
    std::filesystem::path file = Resolve(contentPath);
    std::ifstream in(file, std::ios::binary);
    // The stream test alone is not enough, since on some platforms a directory can be opened as a
    // stream.
    if (!in || !IsRegularFile(file)) throw ContentError(std::string(contentPath) + ": file not found");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(std::string(contentPath) + ": cannot be read");
    return ParseJson(ss.str(), contentPath, quoteText);
}

std::shared_ptr<const Json> AssetDatabase::ReadJsonCached(std::string_view contentPath) {
    std::filesystem::path file = Resolve(contentPath);
    std::error_code e1, e2;
    // The stamp is taken before the file is read. If the file changes in between, the new text is
    // kept under the old stamp, and the next call sees a mismatch and reads again.
    auto modified = std::filesystem::last_write_time(file, e1);
    auto size = std::filesystem::file_size(file, e2);
    if (e1 || e2) return std::make_shared<const Json>(ReadJson(contentPath));  // reports what is wrong
    auto it = parsed_.find(contentPath);
    // An unchanged file yields the very same pointer, which is what FindSceneTemplate compares; a
    // fresh parse gives a new pointer and so retires the template.
    if (it != parsed_.end() && it->second.modified == modified && it->second.size == size)
        return it->second.doc;
    auto doc = std::make_shared<const Json>(ReadJson(contentPath));
    parsed_[std::string(contentPath)] = {modified, size, doc};
    return doc;
}

std::shared_ptr<Asset> AssetDatabase::Load(std::string_view contentPath, std::type_index type) {
    // The type is part of the key, so one path loaded as two types makes two entries. The whole
    // path counts too: "a.glb#Walk" and "a.glb#Run" are cached apart although they share a file.
    std::string key = std::string(type.name()) + "|" + std::string(contentPath);
    // A hit returns without looking at the disk, so later edits to the file are not noticed.
    // Failures are not cached and are tried again on the next call.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end())
        throw ContentError(std::string(contentPath) + ": no loader for this kind of asset");
    // "models/a.glb#Walk" names a part of one file.
    const std::string_view filePart = contentPath.substr(0, contentPath.find('#'));
    std::filesystem::path file = Resolve(filePart);
    if (!IsRegularFile(file)) throw ContentError(std::string(filePart) + ": file not found");
    std::shared_ptr<Asset> asset;
    try {
        asset = loader->second(Request{file, std::string(contentPath), *this});
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(std::string(contentPath) + ": " + e.what());
    }
    if (!asset) throw ContentError(std::string(contentPath) + ": could not be loaded");
    asset->path = std::string(contentPath);
    cache_.emplace(std::move(key), asset);
    return asset;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view contentPath) {
    // The entry is a Ref that can become null, in which case the prefab is built again.
    if (auto it = prefabs_.find(contentPath); it != prefabs_.end() && it->second) return it->second.Get();
    // The list holds the prefabs being built, outermost first. If A contains B and B contains A,
    // it is [A, B] when A is asked for again, and the load stops instead of recursing forever.
    if (std::find(loadingPrefabs_.begin(), loadingPrefabs_.end(), contentPath) != loadingPrefabs_.end())
        throw ContentError(std::string(contentPath) + ": the prefab contains itself");
    if (loadingPrefabs_.size() >= kMaxPrefabNesting)
        throw ContentError(std::string(contentPath) + ": prefabs nested more than " +
                           std::to_string(kMaxPrefabNesting) + " deep");
    loadingPrefabs_.emplace_back(contentPath);
    // Pops on exceptions too; a name left behind by a failed load would make the next attempt
    // report that the prefab contains itself.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loadingPrefabs_};
    Json doc = ReadJson(contentPath);
    GameObject* root = ContentLoader(world_).BuildPrefab(doc, std::string(contentPath));
    prefabs_[std::string(contentPath)] = root;
    return root;
}

Scene* AssetDatabase::FindSceneTemplate(std::string_view contentPath,
                                        const std::shared_ptr<const Json>& doc) {
    auto it = std::find_if(sceneTemplates_.begin(), sceneTemplates_.end(),
                           [&](const SceneTemplate& t) { return t.path == contentPath; });
    if (it == sceneTemplates_.end()) return nullptr;
    // Compares pointers, not contents, so the caller must pass the document it got from
    // ReadJsonCached.
    if (it->doc != doc) {
        DropSceneTemplate(contentPath);
        return nullptr;
    }
    // Moves the hit to the end and keeps the order of the rest: using B in [A, B, C, D] gives [A,
    // C, D, B].
    std::rotate(it, it + 1, sceneTemplates_.end());
    return sceneTemplates_.back().scene.get();
}

Scene& AssetDatabase::KeepSceneTemplate(std::string_view contentPath, std::shared_ptr<const Json> doc,
                                        std::unique_ptr<Scene> scene) {
    // Removing an older entry for this path first keeps paths unique and may free the place that
    // would otherwise cost another scene its template.
    DropSceneTemplate(contentPath);
    if (sceneTemplates_.size() >= kSceneTemplates) {
        world_.DiscardStagingScene(std::move(sceneTemplates_.front().scene));
        sceneTemplates_.erase(sceneTemplates_.begin());
    }
    sceneTemplates_.push_back({std::string(contentPath), std::move(doc), std::move(scene)});
    return *sceneTemplates_.back().scene;
}

void AssetDatabase::DropSceneTemplate(std::string_view contentPath) {
    auto it = std::find_if(sceneTemplates_.begin(), sceneTemplates_.end(),
                           [&](const SceneTemplate& t) { return t.path == contentPath; });
    if (it == sceneTemplates_.end()) return;
    // The scene is taken out before the erase, because it has to be handed to the world rather
    // than destroyed along with its entry.
    std::unique_ptr<Scene> scene = std::move(it->scene);
    sceneTemplates_.erase(it);
    world_.DiscardStagingScene(std::move(scene));
}

std::string AssetDatabase::PrefabPathOf(const GameObject& root) const {
    // Matches by address, so an instance made from the template does not count, nor does a child
    // of the template.
    for (const auto& [path, ref] : prefabs_)
        if (ref.Get() == &root) return path;
    return {};
}

}  // namespace ss
