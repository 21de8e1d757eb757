#pragma once
#include <string>
#include <vector>

namespace ss {

class GameObject;

// A loaded scene: its root objects in order. Objects of a scene that is not live (being loaded,
// or holding prefab templates) are never active in the hierarchy.
class Scene {
public:
    std::string name;
    int buildIndex = -1;
    std::string file;  // content path it was loaded from
    const std::vector<GameObject*>& roots() const { return roots_; }
    bool live() const { return live_; }

private:
    friend class World;
    std::vector<GameObject*> roots_;
    bool live_ = false;
};

}  // namespace ss
