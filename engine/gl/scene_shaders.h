#pragma once
#include "engine/gl/gl_program.h"

namespace ss::gl {

inline constexpr int kMaxDirectionalLights = 4;
// Point and spot lights a single draw is lit by: the strongest that reach the object.
inline constexpr int kMaxPointLights = 4;

// Bones a skinned draw can use (the palette is a uniform array).
inline constexpr int kMaxSkinBones = 48;

// The sun's shadow map is bound here while the scene is drawn (the surface texture is on unit 0).
inline constexpr int kShadowTextureUnit = 1;

enum class SurfaceVariant { Lit, Dissolve, Unlit };

// A mesh program and its uniform locations.
struct SurfaceProgram {
    GlProgram program;
    GLint model = -1, normalMatrix = -1, viewProjection = -1, color = -1, texture = -1, cameraPos = -1;
    GLint ambient = -1, fog = -1, fogToBlack = -1;
    GLint dirCount = -1, dirDirection = -1, dirColor = -1;
    GLint pointCount = -1, pointPosition = -1, pointColor = -1, pointSpot = -1;
    GLint specular = -1, progress = -1, tileSize = -1;
    GLint bones = -1;  // skinned programs: bone matrices, each bone's world placement × inverse bind
    GLint shadowLight = -1, shadowMatrix = -1, shadowMap = -1, shadowParams = -1;  // lit programs
};
// A skinned program reads bone indices (attribute 3) and weights (4) and places vertices by the
// palette instead of the model matrix.
SurfaceProgram MakeSurfaceProgram(SurfaceVariant variant, bool skinned = false);

// Depth only, from the sun, for the shadow map.
struct DepthProgram {
    GlProgram program;
    GLint model = -1, viewProjection = -1, bones = -1;
};
DepthProgram MakeDepthProgram(bool skinned);

// The environment's sky picture behind the scene.
struct SkyProgram {
    GlProgram program;
    GLint forward = -1, right = -1, up = -1, color = -1;
};
SkyProgram MakeSkyProgram();

// Camera-facing particles and line ribbons: world positions, uv and colour per vertex.
struct SpriteProgram {
    GlProgram program;
    GLint viewProjection = -1, texture = -1, round = -1, cameraPos = -1, fog = -1, fogToBlack = -1;
};
SpriteProgram MakeSpriteProgram();

}  // namespace ss::gl
