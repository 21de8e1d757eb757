#include "engine/scene/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/scene/content_loader.h"

namespace ss {

void AssetDatabase::SetContentRoot(std::filesystem::path root) {
    std::error_code ec;
    auto abs = std::filesystem::weakly_canonical(root, ec);
    root_ = ec ? root : abs;
}

std::filesystem::path AssetDatabase::Resolve(std::string_view contentPath) const {
    std::filesystem::path rel(contentPath);
    if (contentPath.empty() || rel.is_absolute())
        throw ContentError("asset path \"" + std::string(contentPath) + "\" must be relative to the content folder");
    for (const auto& part : rel)
        if (part == "..")
            throw ContentError("asset path \"" + std::string(contentPath) + "\" leaves the content folder");
    return root_ / rel;
}

bool AssetDatabase::Exists(std::string_view contentPath) const {
    try {
        return std::filesystem::is_regular_file(Resolve(contentPath));
    } catch (const ContentError&) {
        return false;
    }
}

Json AssetDatabase::ParseJson(const std::string& text, std::string_view label) {
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // The library's text already says "parse error at line L, column C: ...".
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        throw ContentError(std::string(label) + ": malformed JSON: " + what);
    }
}

Json AssetDatabase::ReadJson(std::string_view contentPath) const {
    std::filesystem::path file = Resolve(contentPath);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(std::string(contentPath) + ": file not found");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), contentPath);
}

std::shared_ptr<const Json> AssetDatabase::ReadJsonCached(std::string_view contentPath) {
    std::filesystem::path file = Resolve(contentPath);
    std::error_code e1, e2;
    auto modified = std::filesystem::last_write_time(file, e1);
    auto size = std::filesystem::file_size(file, e2);
    if (e1 || e2) return std::make_shared<const Json>(ReadJson(contentPath));  // reports what is wrong
    auto it = parsed_.find(contentPath);
    if (it != parsed_.end() && it->second.modified == modified && it->second.size == size)
        return it->second.doc;
    auto doc = std::make_shared<const Json>(ReadJson(contentPath));
    parsed_[std::string(contentPath)] = {modified, size, doc};
    return doc;
}

std::shared_ptr<Asset> AssetDatabase::Load(std::string_view contentPath, std::type_index type) {
    std::string key = std::string(type.name()) + "|" + std::string(contentPath);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end())
        throw ContentError(std::string(contentPath) + ": no loader for this kind of asset");
    std::filesystem::path file = Resolve(contentPath);
    if (!std::filesystem::is_regular_file(file)) throw ContentError(std::string(contentPath) + ": file not found");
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
    if (auto it = prefabs_.find(contentPath); it != prefabs_.end() && it->second) return it->second.Get();
    if (std::find(loadingPrefabs_.begin(), loadingPrefabs_.end(), contentPath) != loadingPrefabs_.end())
        throw ContentError(std::string(contentPath) + ": the prefab contains itself");
    loadingPrefabs_.emplace_back(contentPath);
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loadingPrefabs_};
    Json doc = ReadJson(contentPath);
    GameObject* root = ContentLoader(world_).BuildPrefab(doc, std::string(contentPath));
    prefabs_[std::string(contentPath)] = root;
    return root;
}

}  // namespace ss
