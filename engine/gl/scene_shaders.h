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
    GLint dirDirection = -1, dirColor = -1;
    GLint pointPosition = -1, pointColor = -1, pointSpot = -1;
    GLint specular = -1, progress = -1, tileSize = -1;
    GLint bones = -1;  // skinned programs: bone matrices, each bone's world placement × inverse bind
    GLint shadowMatrix = -1, shadowMap = -1, shadowParams = -1;  // programs with the sun's shadow
};

// The lights a lit or dissolve program is built for. The counts are fixed in the program: its
// loops over the lights unroll, which a software rasteriser runs several times faster than loops
// to a count it is given. Only a program with `sunShadow` looks up the shadow map, for directional
// light 0 (a branch would not spare the lookup: the rasteriser runs both sides of one).
struct LightCounts {
    int directional = 0;  // up to kMaxDirectionalLights
    int point = 0;        // up to kMaxPointLights
    bool sunShadow = false;
};

// A skinned program reads bone indices (attribute 3) and weights (4) and places vertices by the
// palette instead of the model matrix. Unlit programs ignore `lights`.
SurfaceProgram MakeSurfaceProgram(SurfaceVariant variant, bool skinned = false, LightCounts lights = {});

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
