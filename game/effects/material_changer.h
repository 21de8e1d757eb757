#pragma once
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace ss {

// Makes the model on its object blink: `FadeMaterial` and `origional` take turns, `delay` seconds
// each, starting with the model's own material for the first `delay` seconds.
class materialChanger : public Behaviour {
public:
    float delay = 0;
    Material origional;
    Material FadeMaterial;

    void fade();
    void origionalFun();

    void Start() override;
    static void Reflect(TypeBuilder<materialChanger>& t);

private:
    void Show(const Material& material);
    bool reported_ = false;  // the blink runs forever: one content error is enough
};

}  // namespace ss
