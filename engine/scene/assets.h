#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"
#include "engine/scene/scene.h"

namespace ss {

class GameObject;
class World;

// A content file that cannot be used; the message names the file and the place.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads and caches assets by content path (relative to the content root, never outside it).
class AssetDatabase {
public:
    struct Request {
        std::filesystem::path file;  // absolute file on disk
        std::string contentPath;     // as written in content
        AssetDatabase& assets;
    };
    // A loader throws ContentError (or any std::exception) with what is wrong in the file.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const Request&)>;

    explicit AssetDatabase(World& world) : world_(world) {}

    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return root_; }

    template <class T>
    void RegisterLoader(Loader<T> loader) {
        loaders_[typeid(T)] = [loader = std::move(loader)](const Request& r) -> std::shared_ptr<Asset> {
            return loader(r);
        };
    }
    bool HasLoader(std::type_index type) const { return loaders_.count(type) != 0; }

    // Throws ContentError naming the path.
    std::shared_ptr<Asset> Load(std::string_view contentPath, std::type_index type);
    template <class T>
    std::shared_ptr<T> Load(std::string_view contentPath) {
        return std::dynamic_pointer_cast<T>(Load(contentPath, typeid(T)));
    }
    // A prefab's template tree (kept in the world's asset scene). Throws ContentError.
    GameObject* LoadPrefab(std::string_view contentPath);
    // The content path of a loaded prefab's template root, or "" for any other object.
    std::string PrefabPathOf(const GameObject& root) const;

    // The file on disk for a content path; throws ContentError if it would leave the content root.
    std::filesystem::path Resolve(std::string_view contentPath) const;
    bool Exists(std::string_view contentPath) const;
    // Reads a JSON file (comments allowed); a syntax error names the file, line and column.
    // With quoteText false the message never shows the file's text (for files holding secrets).
    Json ReadJson(std::string_view contentPath, bool quoteText = true) const;
    // The same, parsed once and kept while the file stays as it was (size and modification time):
    // scenes are loaded again and again, and parsing the large ones is most of their load.
    std::shared_ptr<const Json> ReadJsonCached(std::string_view contentPath);
    static Json ParseJson(const std::string& text, std::string_view label, bool quoteText = true);

    // Scene files built once and kept as templates (scenes that are never live) while their parsed
    // text stays the one given: loading the scene again copies the template instead of building it
    // from the text. A template whose file changed is dropped; the least recently used go first.
    static constexpr size_t kSceneTemplates = 4;
    Scene* FindSceneTemplate(std::string_view contentPath, const std::shared_ptr<const Json>& doc);
    Scene& KeepSceneTemplate(std::string_view contentPath, std::shared_ptr<const Json> doc,
                             std::unique_ptr<Scene> scene);
    void DropSceneTemplate(std::string_view contentPath);

    // Content nests objects (children, overrides, prefab instances) at most this deep.
    static constexpr int kMaxJsonDepth = 256;
    static constexpr size_t kMaxPrefabNesting = 32;

private:
    World& world_;
    std::filesystem::path root_;
    std::map<std::type_index, std::function<std::shared_ptr<Asset>(const Request&)>> loaders_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
    std::map<std::string, Ref<GameObject>, std::less<>> prefabs_;
    struct ParsedFile {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const Json> doc;
    };
    std::map<std::string, ParsedFile, std::less<>> parsed_;
    std::vector<std::string> loadingPrefabs_;  // to report a prefab that contains itself
    struct SceneTemplate {
        std::string path;
        std::shared_ptr<const Json> doc;
        std::unique_ptr<Scene> scene;
    };
    std::vector<SceneTemplate> sceneTemplates_;  // most recently used last
};

}  // namespace ss
