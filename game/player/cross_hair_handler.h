#pragma once
#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace ss {

// Gives the 3D crosshair its idle picture.
class CrossHairHandler : public Behaviour {
public:
    Ref<GameObject> crossHair;  // drawn by its mesh renderer
    std::vector<AssetRef<Texture>> idleCrossHair;

    void Awake() override;

    static void Reflect(TypeBuilder<CrossHairHandler>& t);
};

}  // namespace ss
