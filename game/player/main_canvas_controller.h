#pragma once
#include "engine/core/world.h"

namespace ss {

class LevelManagerScript;

// Sits on the level's main canvas and only knows the level manager.
class MainCanvasController : public Behaviour {
public:
    Ref<LevelManagerScript> levelManager;

    // Target of an animation event of the canvas; nothing to do.
    void StopFireAnim() {}

    static void Reflect(TypeBuilder<MainCanvasController>& t);
};

}  // namespace ss
