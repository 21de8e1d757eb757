#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

// Shows the damage numbers that pop up on the canvas at hits on enemies.
class FloatingTextController : public Behaviour {
public:
    static inline InstanceRef<FloatingTextController> instance;

    Ref<GameObject> popupText;  // the template of one floating text
    Ref<GameObject> canvas;     // the object tagged "MainCanvas"

    // One floating text; `location` is the hit point, which the pop-up does not use.
    void CreateFloatingText(const std::string& text, Vector3 location);
    // Finds the canvas.
    void Initialize();

    void Awake() override;
    static void Reflect(TypeBuilder<FloatingTextController>& t);
};

}  // namespace ss
