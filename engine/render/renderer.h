#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace ss {

// Base of everything that draws with materials. Each renderer owns its materials: a scene load
// or Instantiate gives it its own copies.
class Renderer : public Behaviour {
public:
    std::vector<Material> materials;
    bool castShadows = true;  // into the sun's shadow map, when its materials are solid and lit

    // The first material, or null when there is none.
    Material* material() { return materials.empty() ? nullptr : &materials.front(); }
    const Material* material() const { return materials.empty() ? nullptr : &materials.front(); }

    static void Reflect(TypeBuilder<Renderer>& t);
};

}  // namespace ss
