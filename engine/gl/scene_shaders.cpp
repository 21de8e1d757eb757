/*
 * Builds the GLSL programs the 3D scene draws with. A version line and a set of #defines go in
 * front of shared source strings, so one surface text yields the lit, dissolve, unlit, skinned and
 * shadowed variants. Each maker joins its two stages, hands them to GlProgram and keeps the
 * uniform locations in a plain struct, through which the caller later sets values. Texture units
 * never change, so they are set here once, which means making a program can change the one in use.
 * The shadow pass shares the surface vertex text, so casters are placed just as they are drawn.
 */
#include "engine/gl/scene_shaders.h"

#include <algorithm>
#include <string>

namespace ss::gl {

namespace {

// The skinned path never reads uModel or uNormalMatrix, so the palette must take vertices all the
// way to world space. Weights must sum to 1: at a sum of 0.5 the projected point stays put, but
// vWorld, which lighting, fog and shadows read, is halved. vLocal stays unposed so that the
// dissolve pattern sticks to a moving mesh.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
#ifdef SKINNED
layout(location = 3) in uvec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform mat4 uBones[MAX_BONES];
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLocal;
void main() {
#ifdef SKINNED
    mat4 skin = uBones[aBones.x] * aWeights.x + uBones[aBones.y] * aWeights.y + uBones[aBones.z] * aWeights.z +
                uBones[aBones.w] * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vNormal = mat3(skin) * aNormal;  // bones carry no uneven scale
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
#endif
    vWorld = world.xyz;
    vUv = aUv;
    vLocal = aPosition;
    gl_Position = uViewProjection * world;
}
)";

// Fog is exponential squared; additive surfaces fade to nothing instead of to the fog colour.
const char* kCommonFragment = R"(
uniform vec3 uCameraPos;
uniform vec4 uFog;  // colour, density
uniform bool uFogToBlack;
vec3 ApplyFog(vec3 colour, vec3 world) {
    if (uFog.a <= 0.0) return colour;
    float d = distance(world, uCameraPos) * uFog.a;
    float f = exp(-d * d);
    return uFogToBlack ? colour * f : mix(uFog.rgb, colour, f);
}
)";

// Directions in uDirDirection must be unit length, as they are not normalised here. A point light
// fades by (1 - d²/range²)²: with range 10, w is 0.01, and at 5 m the fade is 0.75² = 0.5625. A
// spot value of -2 puts the whole cone test below any possible cosine, so point lights get 1. The
// roll-off maps 1.0 to about 0.93 and never passes 1. At uProgress 0 nothing is discarded, and the
// step keeps the ember glow off.
const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLocal;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uTileSize;  // metres a repeat of the texture spans over the world; 0: the mesh's uv
out vec4 fragColor;
#ifdef LIT
// DIR_COUNT and POINT_COUNT are fixed per program, so the loops over the lights unroll and read
// each light's uniforms directly; looping to a uniform count, a software rasteriser fetches them
// pixel by pixel at about the cost of the lighting itself.
uniform vec3 uAmbient;
uniform vec3 uDirDirection[MAX_DIR];  // towards the light
uniform vec3 uDirColor[MAX_DIR];
uniform vec4 uPointPosition[MAX_POINT];  // position, 1 / range^2
uniform vec3 uPointColor[MAX_POINT];
uniform vec4 uPointSpot[MAX_POINT];  // spot direction, cos of the half angle (-2 for point lights)
uniform vec3 uSpecular;  // strength, power, metalness
#ifdef SUN_SHADOW
// The sun (directional light 0) casts the shadow map: world to map space (xy 0..1, depth 0..1),
// and the map's texel size and the normal offset in metres.
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowParams;
#endif
// The highlight's power is 32 or 48 (the renderer's looks have no other): squaring gives the same
// as pow, which a software rasteriser builds from a logarithm and an exponential at several times
// the cost.
float Highlight(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return uSpecular.y > 40.0 ? x32 * x16 : x32;
}
#ifdef SUN_SHADOW
float SunVisible(vec3 N) {
    vec3 p = (uShadowMatrix * vec4(vWorld + N * uShadowParams.y, 1.0)).xyz;
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    float reach = max(edge.x, edge.y);
    if (reach >= 1.0 || p.z >= 1.0) return 1.0;
    // One compare, filtered by the sampler over the nearest 2x2 texels: under a software
    // rasteriser each further lookup costs about as much as the rest of the lighting.
    float lit = texture(uShadowMap, p);
    // Fade out toward the map's border so its end is not a line on the ground.
    return mix(lit, 1.0, smoothstep(0.85, 1.0, reach));
}
#endif
#endif
#ifdef DISSOLVE
uniform float uProgress;
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
#endif
// Level geometry is boxes stretched to size: its texture is laid by world position on the plane
// the surface faces, so it keeps its scale on a floor of any size.
vec2 SurfaceUv() {
    if (uTileSize <= 0.0) return vUv;
    vec3 n = abs(vNormal);
    vec3 w = vWorld / uTileSize;
    return n.x > n.y && n.x > n.z ? vec2(w.z, -w.y) : n.y > n.z ? w.xz : vec2(w.x, -w.y);
}
void main() {
    vec4 albedo = uColor * texture(uTexture, SurfaceUv());
#ifdef DISSOLVE
    float n = 0.65 * Noise(vLocal * 6.0) + 0.35 * Noise(vLocal * 13.0);
    if (n < uProgress) discard;
#endif
#ifdef LIT
    vec3 N = normalize(vNormal);
    vec3 V = normalize(uCameraPos - vWorld);
    vec3 diffuse = uAmbient;
    vec3 spec = vec3(0.0);
    for (int i = 0; i < DIR_COUNT; ++i) {
        vec3 L = uDirDirection[i];
        float ndl = max(dot(N, L), 0.0);
        vec3 c = uDirColor[i];
#ifdef SUN_SHADOW
        if (i == 0) c *= SunVisible(N);
#endif
        diffuse += c * ndl;
        if (ndl > 0.0) spec += c * Highlight(max(dot(N, normalize(L + V)), 0.0));
    }
    for (int i = 0; i < POINT_COUNT; ++i) {
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float fade = clamp(1.0 - d2 * uPointPosition[i].w, 0.0, 1.0);
        vec3 L = toLight * inversesqrt(max(d2, 1e-6));
        float cone = smoothstep(uPointSpot[i].w, uPointSpot[i].w + 0.05, dot(-L, uPointSpot[i].xyz));
        vec3 c = uPointColor[i] * (fade * fade * cone);
        float ndl = max(dot(N, L), 0.0);
        diffuse += c * ndl;
        if (ndl > 0.0) spec += c * Highlight(max(dot(N, normalize(L + V)), 0.0));
    }
    vec3 specTint = mix(vec3(1.0), albedo.rgb, uSpecular.z);
    vec3 rgb = albedo.rgb * diffuse * (1.0 - 0.5 * uSpecular.z) + spec * specTint * uSpecular.x;
    // Surfaces under several lights roll off toward white instead of clipping flat.
    vec3 over = max(rgb - 0.8, 0.0);
    rgb = min(rgb, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
#else
    vec3 rgb = albedo.rgb;
#endif
#ifdef DISSOLVE
    rgb += vec3(1.0, 0.45, 0.1) * (1.0 - smoothstep(0.0, 0.06, n - uProgress)) * step(0.001, uProgress);
#endif
    fragColor = vec4(ApplyFog(rgb, vWorld), albedo.a);
}
)";

// There is no model matrix: corners arrive already placed in the world, so one draw can hold
// sprites from many objects. vWorld is passed on only for the fog distance.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Without a picture a particle is a soft disc rather than a hard square.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform bool uRound;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (uRound) c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// The shadow map's pass keeps only depth.
const char* kDepthFragment = R"(
void main() {}
)";

// The sky picture behind everything: a full-screen triangle at the far plane, looked up by view
// direction (u round the horizon, v from the zenith down), tinted by the scene's sky colour.
const char* kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half-width of the view at unit distance
uniform vec3 uUp;     // scaled by its half-height
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDirection = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The two factors are 1/(2π) and 1/π, turning angles into 0..1. Looking along +z gives u 0.5 and
// along +x 0.75; straight up gives v 0 and the horizon 0.5. The clamp matters because rounding can
// push a normalised component just past 1, where asin is undefined.
const char* kSkyFragment = R"(
in vec3 vDirection;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    float u = atan(d.x, d.z) * 0.15915494 + 0.5;
    float v = 0.5 - asin(clamp(d.y, -1.0, 1.0)) * 0.31830989;
    // One level: a mip chosen by derivatives would seam where u wraps round.
    fragColor = vec4(uColor.rgb * textureLod(uTexture, vec2(u, v), 0.0).rgb, 1.0);
}
)";

// GLSL wants #version before anything else, so the source strings carry none and this text must
// come first. `defines` must be empty or end in a newline, since the next #define follows it
// directly.
std::string Header(const char* defines) {
    return std::string("#version 330 core\n") + defines + "#define MAX_DIR " +
           std::to_string(kMaxDirectionalLights) + "\n#define MAX_POINT " + std::to_string(kMaxPointLights) +
           "\n";
}

}  // namespace

// Each call builds a new program, so callers should keep the result. The light counts alone give
// 25 combinations without the sun's shadow and 20 with it, for each lit or dissolve look, and
// skinning doubles that.
SurfaceProgram MakeSurfaceProgram(SurfaceVariant variant, bool skinned, LightCounts lights) {
    // Dissolve also defines LIT: it runs the full lighting and adds the cut and the glowing edge.
    // With neither defined, the shader outputs the fogged albedo.
    std::string defines = variant == SurfaceVariant::Lit        ? "#define LIT\n"
                          : variant == SurfaceVariant::Dissolve ? "#define LIT\n#define DISSOLVE\n"
                                                                : "";
    // A GLSL uniform array needs a constant size. 48 matrices take 768 of the 1024 vertex uniform
    // components OpenGL 3.3 guarantees, so raising the limit much further may fail on some
    // drivers.
    if (skinned) defines += "#define SKINNED\n#define MAX_BONES " + std::to_string(kMaxSkinBones) + "\n";
    std::string name = variant == SurfaceVariant::Lit        ? "scene lit surface"
                       : variant == SurfaceVariant::Dissolve ? "scene dissolve surface"
                                                             : "scene unlit surface";
    if (skinned) name += " (skinned)";
    if (variant != SurfaceVariant::Unlit) {
        // The counts become loop bounds over arrays of MAX_DIR and MAX_POINT entries, so a larger
        // one would read past their end. A request for 6 becomes 4 and -1 becomes 0; with both at
        // 0 only the ambient light is left.
        const int dir = std::clamp(lights.directional, 0, kMaxDirectionalLights);
        const int point = std::clamp(lights.point, 0, kMaxPointLights);
        // The shadow is applied inside the directional loop, to light 0, so without a directional
        // light there is nothing to shade.
        const bool shadow = lights.sunShadow && dir > 0;
        defines += "#define DIR_COUNT " + std::to_string(dir) + "\n#define POINT_COUNT " +
                   std::to_string(point) + "\n" + (shadow ? "#define SUN_SHADOW\n" : "");
        // The name shows the counts after clamping, as the program was really built.
        name += " (" + std::to_string(dir) + " directional, " + std::to_string(point) + " point" +
                (shadow ? ", sun's shadow)" : ")");
    }
    std::string vs = Header(defines.c_str()) + kSurfaceVertex;
    // The common text goes before the surface text because GLSL needs ApplyFog declared before
    // main calls it.
    std::string fs = Header(defines.c_str()) + kCommonFragment + kSurfaceFragment;
    SurfaceProgram p;
    p.program = GlProgram(name.c_str(), vs.c_str(), fs.c_str());
    const GlProgram& g = p.program;
    p.bones = skinned ? g.Uniform("uBones") : -1;
    // GL gives -1 for a uniform the variant compiles out, such as uModel in a skinned program, and
    // ignores glUniform calls on -1. Callers can therefore set the same values for each variant.
    p.model = g.Uniform("uModel");
    p.normalMatrix = g.Uniform("uNormalMatrix");
    p.viewProjection = g.Uniform("uViewProjection");
    p.color = g.Uniform("uColor");
    p.texture = g.Uniform("uTexture");
    p.cameraPos = g.Uniform("uCameraPos");
    p.ambient = g.Uniform("uAmbient");
    p.fog = g.Uniform("uFog");
    p.fogToBlack = g.Uniform("uFogToBlack");
    // For an array this is the location of element 0; a glUniform3fv call with a count fills the
    // rest from there.
    p.dirDirection = g.Uniform("uDirDirection");
    p.dirColor = g.Uniform("uDirColor");
    p.pointPosition = g.Uniform("uPointPosition");
    p.pointColor = g.Uniform("uPointColor");
    p.pointSpot = g.Uniform("uPointSpot");
    p.specular = g.Uniform("uSpecular");
    p.progress = g.Uniform("uProgress");
    p.tileSize = g.Uniform("uTileSize");
    p.shadowMatrix = g.Uniform("uShadowMatrix");
    p.shadowMap = g.Uniform("uShadowMap");
    p.shadowParams = g.Uniform("uShadowParams");
    // glUniform1i writes to the program in use, so this must come before the sampler units are
    // set.
    g.Use();
    glUniform1i(p.texture, 0);
    // Samplers start on unit 0, and GL refuses to draw when a sampler2D and a sampler2DShadow
    // share a unit, so the shadow map needs its own.
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowTextureUnit);
    return p;
}

// The caller puts the sun's view-projection in uViewProjection. The normal matrix is not looked
// up, as normals have no effect on depth.
DepthProgram MakeDepthProgram(bool skinned) {
    std::string defines;
    if (skinned) defines += "#define SKINNED\n#define MAX_BONES " + std::to_string(kMaxSkinBones) + "\n";
    std::string vs = Header(defines.c_str()) + kSurfaceVertex;
    std::string fs = Header(defines.c_str()) + kDepthFragment;
    DepthProgram p;
    p.program =
        GlProgram(skinned ? "scene shadow depth (skinned)" : "scene shadow depth", vs.c_str(), fs.c_str());
    // No sampler needs a unit here, so this maker has no call to Use.
    p.model = p.program.Uniform("uModel");
    p.viewProjection = p.program.Uniform("uViewProjection");
    p.bones = skinned ? p.program.Uniform("uBones") : -1;
    return p;
}

SpriteProgram MakeSpriteProgram() {
    std::string vs = Header("") + kSpriteVertex;
    std::string fs = Header("") + kCommonFragment + kSpriteFragment;
    SpriteProgram p;
    p.program = GlProgram("scene sprites", vs.c_str(), fs.c_str());
    const GlProgram& g = p.program;
    p.viewProjection = g.Uniform("uViewProjection");
    p.texture = g.Uniform("uTexture");
    // When set, alpha is full out to half the sprite's radius and falls to 0 at the radius; at
    // 0.75 of it, half is left.
    p.round = g.Uniform("uRound");
    p.cameraPos = g.Uniform("uCameraPos");
    p.fog = g.Uniform("uFog");
    p.fogToBlack = g.Uniform("uFogToBlack");
    g.Use();
    glUniform1i(p.texture, 0);
    return p;
}

// The vertex shader makes its triangle from gl_VertexID, so the draw is three vertices with no
// attributes. They land at depth exactly 1, so against a buffer cleared to 1 a depth test must let
// equal values pass.
SkyProgram MakeSkyProgram() {
    std::string vs = Header("") + kSkyVertex;
    std::string fs = Header("") + kSkyFragment;
    SkyProgram p;
    p.program = GlProgram("scene sky", vs.c_str(), fs.c_str());
    // These three must describe the same camera as the meshes use. For a view 90° high at 16:9,
    // uUp has length 1 and uRight about 1.78, with uForward of unit length.
    p.forward = p.program.Uniform("uForward");
    p.right = p.program.Uniform("uRight");
    p.up = p.program.Uniform("uUp");
    p.color = p.program.Uniform("uColor");
    p.program.Use();
    // The location is not kept, as the unit is never changed afterwards.
    glUniform1i(p.program.Uniform("uTexture"), 0);
    return p;
}

}  // namespace ss::gl
