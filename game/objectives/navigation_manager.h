#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class Text;

// The route's guide: turns the HUD arrow towards the next target and labels the distance to the
// destination. One per level.
class NavigationManager : public Behaviour {
public:
    static inline InstanceRef<NavigationManager> instance;

    Ref<Transform> arrow;  // turned about its local z axis
    Ref<Transform> playerTransform;
    std::vector<Ref<Transform>> targets;  // in route order
    int passTargerts = 0;                 // passed so far: the index of the current target
    Ref<Text> disText;
    std::vector<Ref<GameObject>> destinationPoint;
    int distPoint = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<NavigationManager>& t);

private:
    // What the arrow points at: the current target, or the destination once every target is
    // passed. Null when the content gives nothing to point at.
    Transform* Aim();
    GameObject* Destination();
    bool reportedDestination_ = false;
    int reportedTarget_ = -1;
};

}  // namespace ss
