#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class GameObject;
class Scene;
class World;

// Builds scenes and prefabs from their JSON description. A scene file is
//   {"objects": [ <object>, ... ]}
// and an object is
//   {"name", "tag", "layer", "active", "transform": {"position", "rotation", "scale"},
//    "components": [{"type": "Name", <field>: <value>, ...}], "children": [ <object>, ... ]}
// or a prefab instance {"prefab": "prefabs/x.json", <the same keys as overrides>,
//    "overrides": {"Child/Path": {<the same keys>}}}.
// Any error throws ContentError naming the file, the object path and the field; nothing is kept.
class ContentLoader {
public:
    explicit ContentLoader(World& world) : world_(world) {}

    // Returns a staging scene (not yet live).
    std::unique_ptr<Scene> LoadScene(std::string_view contentPath, std::string sceneName);
    std::unique_ptr<Scene> BuildScene(const Json& doc, const std::string& fileLabel, std::string sceneName);
    // Builds a prefab file's root object into the world's asset scene.
    GameObject* BuildPrefab(const Json& doc, const std::string& fileLabel);

private:
    World& world_;
};

}  // namespace ss
