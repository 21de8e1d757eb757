#pragma once
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/render/texture.h"

namespace ss {

class World;

// How a scene's surroundings look: the sky behind every camera, the ambient light and the fog.
// One per scene (the first active one counts); a scene without one clears to its camera's
// backgroundColor with a neutral ambient and no fog.
class RenderSettings : public Component {
public:
    Color skyColor{0.19f, 0.3f, 0.47f, 1};
    // A picture round the horizon behind everything (u all round, v from the zenith at the top to
    // straight down at the bottom), tinted by skyColor; without one the sky is skyColor alone.
    AssetRef<Texture> skyTexture;
    Color ambientLight{0.3f, 0.3f, 0.32f, 1};
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0;  // exponential squared fog per metre; 0 means no fog
    // The strongest directional light (the sun) casts shadows over this far from the camera.
    bool shadows = true;
    float shadowDistance = 35;

    // The first RenderSettings of an active object, or null.
    static RenderSettings* Active(World& world);

    void Awake() override;
    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace ss
