#pragma once
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace ss {

class World;

// How a scene's surroundings look: the sky behind every camera, the ambient light and the fog.
// One per scene (the first active one counts); a scene without one clears to its camera's
// backgroundColor with a neutral ambient and no fog.
class RenderSettings : public Component {
public:
    Color skyColor{0.19f, 0.3f, 0.47f, 1};
    Color ambientLight{0.3f, 0.3f, 0.32f, 1};
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0;  // exponential squared fog per metre; 0 means no fog

    // The first RenderSettings of an active object, or null.
    static RenderSettings* Active(World& world);

    void Awake() override;
    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace ss
