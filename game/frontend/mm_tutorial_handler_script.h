#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class Mask;
class World;

// The hint shown on every menu visit until the player has clicked a level once.
class MMTutorialHandlerScript : public Behaviour {
public:
    std::vector<Ref<GameObject>> TutorialObjHolder;
    Ref<Mask> levelSelectionMask;  // off while the hint shows, so the hint is not clipped

    void OnEnable() override;
    void MMTutorialCompleted() { MarkCompleted(world()); }
    // The level click marks the hint done whether or not a hint is in the scene.
    static void MarkCompleted(World& world);

    static void Reflect(TypeBuilder<MMTutorialHandlerScript>& t);
};

}  // namespace ss
