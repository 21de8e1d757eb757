/*
 * Draws a world's meshes, particles, lines and sky through its camera. Within a frame, a walk over
 * the live scenes gathers candidates, the view and lights are worked out, the shadow map is
 * placed, and BuildItems culls and sorts into queues; then come the shadow map, the opaque
 * surfaces, the sky and the blended draws. The steps share Impl's reused vectors, whose borrowed
 * pointers are good for one frame. Program, texture, blending and winding are remembered between
 * draws to skip repeated GL calls, so code that changes them directly must also update those
 * records.
 */
#include "engine/gl/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/gl/scene_math.h"
#include "engine/gl/scene_mesh_cache.h"
#include "engine/gl/scene_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace ss::gl {

namespace {

// What the walk looks for in a component, decided once per component type.
enum class Kind : uint8_t {
    Other,
    MeshFilter,
    MeshRenderer,
    SkinnedMesh,
    Line,
    Particles,
    Light,
    Camera,
    Settings
};

// Opaque surfaces write depth and are drawn front to back. The other two test depth without
// writing it and go through the queue sorted back to front.
enum class Blend : uint8_t { Opaque, Alpha, Additive };

// How a material's shader name is drawn.
struct Look {
    SurfaceVariant variant = SurfaceVariant::Lit;
    Blend blend = Blend::Opaque;
    float specular[3] = {0.2f, 32, 0};  // strength, power (32 or 48: the shader squares), metalness
    bool known = true;
};

// The shader's name picks the variant, the blending and the highlight. An unrecognised name keeps
// the Standard values and clears `known`, which lets BuildItems log it and still draw the surface.
Look LookOf(const Material& m) {
    Look l;
    std::string_view s = m.shader;
    // A picture counts as see-through even at full alpha, because its texels may have holes. An
    // Unlit material with neither a picture nor a lowered alpha stays opaque and so writes depth.
    const bool see_through = m.color.a < 1 || m.mainTexture;
    if (s == "Standard") {
    } else if (s == "Metallic") {
        l.specular[0] = 0.9f;
        l.specular[1] = 48;
        l.specular[2] = 0.8f;
    } else if (s == "Unlit" || s == "Emissive") {
        // Markers and icons are pictures with holes or half-transparent tints: they blend.
        l.variant = SurfaceVariant::Unlit;
        if (see_through) l.blend = Blend::Alpha;
    } else if (s == "Additive") {
        l.variant = SurfaceVariant::Unlit;
        l.blend = Blend::Additive;
    } else if (s == "Transparent") {
        l.blend = Blend::Alpha;
        l.specular[0] = 0.3f;
    } else if (s == "Dissolve") {
        l.variant = SurfaceVariant::Dissolve;
    } else {
        l.known = false;
    }
    return l;
}

// One mesh drawn with one material. The material and mesh pointers are borrowed from the renderer
// component and the mesh cache, and `lights` holds indices into the frame's pointLights, so an
// item means nothing after its frame.
struct MeshItem {
    Mat4 model;
    const GpuMesh* mesh;
    const Material* material;
    Box box;
    float depth;
    float progress;
    Look look;
    bool mirrored;
    uint8_t lightCount;
    std::array<uint16_t, kMaxPointLights> lights;
    uint32_t boneOffset = 0;  // into the frame's palette pool (floats)
    uint16_t boneCount = 0;   // 0: not skinned
    const RenderMesh* meshData = nullptr;
    float tileSize = 0;  // the material's "_TileSize"
};

// A run of vertices in the frame's shared sprite array that can be drawn with one call: one
// texture, one blend mode.
struct SpriteItem {
    GLint first;
    GLsizei count;
    GLuint texture;
    bool round;
    Blend blend;
};

// A draw in sorted order: a mesh item or (blended queue only) a sprite batch.
struct BlendedRef {
    float depth;
    bool sprite;
    uint32_t index;
};

struct PointLightData {
    Vector3 position;
    float range;
    Vector3 color;  // times intensity
    float strength;
    Vector3 spotDirection;
    // No cosine is below -1, so -2 cannot exclude a direction.
    float spotCos;  // -2 for point lights
};

// Nine floats, 36 bytes. The attribute offsets in Impl's constructor (0, 3 and 5 floats) follow
// this order, so a change here needs one there.
struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

// What the walk found, before culling or upload. `mesh` points at the owner's shared pointer
// instead of copying it, which avoids touching the reference count for meshes that turn out to be
// culled.
struct MeshCandidate {
    Mat4 model;
    const RenderMesh* meshData;
    const std::shared_ptr<const RenderMesh>* mesh;
    Renderer* renderer;
    SkinnedMeshRenderer* skinned = nullptr;
};

// A mesh drawn into the sun's shadow map.
struct ShadowItem {
    Mat4 model;
    const GpuMesh* mesh;
    uint32_t boneOffset;
    uint16_t boneCount;
    const Renderer* renderer;
    Box reach;            // holds all it can draw into the map (a posed skin: any pose)
    bool settled;         // unskinned and in the same place for kSettledFrames frames
    bool cached = false;  // its depth is in the kept layer of still casters
};

// Texels of the shadow map: x, y, width, height.
struct TexelRect {
    GLint x = 0, y = 0, w = 0, h = 0;
};

// The shadow map's side in texels: under llvmpipe its depth pass costs about as much per texel as
// the view's, so it stays near the view's pixel count.
constexpr int kShadowMapSize = 1024;

// Frames a caster keeps its place before it joins the kept layer: things moved by the physics'
// fixed steps stand still for a frame now and then without having stopped.
constexpr uint32_t kSettledFrames = 8;

// Where a caster was last frame, to tell the still ones.
struct CasterPlace {
    Mat4 model;
    const GpuMesh* mesh;
    uint32_t stillFrames;
};

// Exact, with no tolerance: the smallest change of a matrix counts as a move.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

struct LineCandidate {
    Mat4 model;
    LineRenderer* line;
};

struct LightCandidate {
    Mat4 model;
    Light* light;
};

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

}  // namespace

struct SceneRenderer::Impl {
    // Compiles the fixed programs and records the sprite layout, so a GL context must already be
    // current. Surface programs are left to ProgramFor.
    explicit Impl(GlTextureCache& t)
        : textures(t),
          depth(MakeDepthProgram(false)),
          depthSkinned(MakeDepthProgram(true)),
          sky(MakeSkyProgram()),
          sprites(MakeSpriteProgram()) {
        // The vertex array stores which buffer each attribute reads. Draw later gives that same
        // buffer new storage each frame it has sprites, and the layout set here stays valid.
        glGenVertexArrays(1, &spriteVao);
        glBindVertexArray(spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(5 * sizeof(float)));
        glGenVertexArrays(1, &skyVao);  // the sky's triangle comes from gl_VertexID alone
        glBindVertexArray(0);
        CheckGl("scene renderer setup");
    }
    // Needs the context to be current. The mesh buffers go afterwards, when the `meshes` member is
    // destroyed.
    ~Impl() {
        for (GLuint fbo : {shadowFbo, keptFbo})
            if (fbo) glDeleteFramebuffers(1, &fbo);
        for (GLuint tex : {shadowTexture, keptTexture})
            if (tex) glDeleteTextures(1, &tex);
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
    }

    void Draw(World& world, int width, int height);
    Kind KindOf(Component& c);
    void Walk(GameObject& o, const Mat4& parent);
    void Collect(World& world);
    void BuildItems(World& world, const Frustum& frustum);
    bool PlaceShadow(Vector3 toSun, float nearPlane, float farPlane, float fov, float aspect);
    TexelRect ShadowRect(const Box& box) const;
    void DrawShadowMap();
    void DrawSky(const RenderSettings& s, float fov, float aspect);
    uint32_t Palette(const MeshCandidate& c, const Mat4& model, uint16_t& count);
    void AddParticles(ParticleSystem& ps, const Frustum& frustum);
    void AddLine(const LineCandidate& c, const Frustum& frustum);
    void AddSpriteBatch(const Material& m, size_t firstVertex, Vector3 center);
    void PickLights(MeshItem& item) const;
    const SurfaceProgram& ProgramFor(const MeshItem& item);
    void SetFrameUniforms(const SurfaceProgram& p, bool lit);
    void DrawMesh(const MeshItem& item);
    void DrawSprites(const SpriteItem& item);
    void SetBlend(Blend b);
    void Warn(World& world, const Material& m, const Renderer& r);

    GlTextureCache& textures;
    // Surface programs by look and lights (ProgramFor packs them into the key), built when first
    // drawn; each gets the frame's uniforms before its first draw of a frame.
    struct ProgramSlot {
        SurfaceProgram program;
        uint64_t frame = 0;
    };
    // A slot's address stays fixed while the map grows; `current` and the references ProgramFor
    // returns depend on that.
    std::unordered_map<uint32_t, std::unique_ptr<ProgramSlot>> programs;
    // Raised before the first draw of a frame, so it is at least 1 there and a new slot's 0 counts
    // as out of date.
    uint64_t frameNumber = 0;
    DepthProgram depth, depthSkinned;
    SkyProgram sky;
    GLuint skyVao = 0;
    std::vector<float> bonePool;  // the frame's bone palettes, 16 floats a bone
    SpriteProgram sprites;
    SceneMeshCache meshes;
    GLuint spriteVao = 0, spriteVbo = 0;
    // Size of the sprite buffer in bytes, not vertices.
    size_t spriteCapacity = 0;

    std::unordered_map<const TypeInfo*, Kind> kinds;
    std::set<std::string, std::less<>> warned;
    FrameStats stats;

    // Gathered by the walk, reused from frame to frame.
    std::vector<MeshCandidate> meshCandidates;
    std::vector<ParticleSystem*> particleCandidates;
    std::vector<LineCandidate> lineCandidates;
    std::vector<LightCandidate> lightCandidates;
    Camera* mainCamera = nullptr;
    Camera* firstCamera = nullptr;
    RenderSettings* settings = nullptr;

    // The frame's view.
    Vector3 cameraPos, cameraForward, cameraRight, cameraUp;
    Mat4 viewProjection;
    Vector3 ambient;
    float fog[4] = {0, 0, 0, 0};
    int dirCount = 0;
    // Points toward the light, three floats a light; dirColor is laid out the same way and already
    // multiplied by intensity.
    float dirDirection[kMaxDirectionalLights * 3];
    float dirColor[kMaxDirectionalLights * 3];
    std::vector<PointLightData> pointLights;

    // The sun's shadow this frame: the directional light it darkens (0: the sun is put first; -1:
    // none), its view and projection, and what the lit shaders need to look it up.
    bool shadowsAllowed = true;
    int shadowLight = -1;
    Mat4 lightViewProjection = Mat4::Identity();
    Mat4 shadowMatrix = Mat4::Identity();
    float shadowParams[2] = {0, 0};
    GLuint shadowFbo = 0, shadowTexture = 0;
    std::vector<ShadowItem> shadowItems;
    // The casters that stand still are drawn into a kept layer once; a frame copies it and adds
    // only what moves. It holds while the map stays where it is and every kept caster is still
    // there, unmoved; the map's placement moves in steps so that it does.
    GLuint keptFbo = 0, keptTexture = 0;
    bool keptValid = false;
    // The moving casters are drawn over a copy of the kept layer; next frame only the texels they
    // covered are copied back, not the whole map (a full copy costs a software rasteriser about
    // what shading a fifth of the view does). Synced: the map is the kept layer outside `dirty`.
    bool shadowSynced = false;
    std::vector<TexelRect> dirty;
    Mat4 keptPlacement = Mat4::Identity();
    // The stored pointers are compared and not followed: the renderer or the mesh may be gone by
    // the next frame.
    std::unordered_map<const Renderer*, std::pair<Mat4, const GpuMesh*>> keptCasters;
    std::unordered_map<const Renderer*, CasterPlace> casterPlaces, lastCasterPlaces;
    GLuint sampledShadow = 0;  // the map the view looks up this frame

    std::vector<MeshItem> opaque;
    std::vector<MeshItem> blendedMeshes;
    std::vector<SpriteItem> spriteItems;
    std::vector<BlendedRef> blended;
    std::vector<BlendedRef> opaqueOrder;  // front to back
    std::vector<SpriteVertex> spriteVertices;
    std::vector<std::pair<float, uint32_t>> particleOrder;

    // Bound state while drawing.
    const SurfaceProgram* current = nullptr;
    bool spriteMode = false;
    GLuint boundTexture = 0;
    bool frontCw = true;
    Blend blendState = Blend::Opaque;
    // The light uniforms last sent to the current program. No item has -1 lights, so -1 forces an
    // upload.
    int lightSetCount = -1;
    std::array<uint16_t, kMaxPointLights> lightSet{};
};

// The chain of casts runs once per component type; later components of that type cost one lookup.
// Walk casts statically on the strength of the answer, so a kind must match the class it is
// returned for.
Kind SceneRenderer::Impl::KindOf(Component& c) {
    auto it = kinds.find(&c.type());
    if (it != kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<MeshFilter*>(&c))
        k = Kind::MeshFilter;
    else if (dynamic_cast<MeshRenderer*>(&c))
        k = Kind::MeshRenderer;
    else if (dynamic_cast<SkinnedMeshRenderer*>(&c))
        k = Kind::SkinnedMesh;
    else if (dynamic_cast<LineRenderer*>(&c))
        k = Kind::Line;
    else if (dynamic_cast<ParticleSystem*>(&c))
        k = Kind::Particles;
    else if (dynamic_cast<Light*>(&c))
        k = Kind::Light;
    else if (dynamic_cast<Camera*>(&c))
        k = Kind::Camera;
    else if (dynamic_cast<RenderSettings*>(&c))
        k = Kind::Settings;
    kinds.emplace(&c.type(), k);
    return k;
}

// Goes depth first and builds each world matrix from the parent's, so a transform is composed once
// per object. An inactive object ends the walk for its whole subtree.
void SceneRenderer::Impl::Walk(GameObject& o, const Mat4& parent) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    const Mat4 model = parent * Mat4::Trs(t.localPosition(), t.localRotation(), t.localScale());
    MeshFilter* filter = nullptr;
    MeshRenderer* meshRenderer = nullptr;
    for (Component* c : o.components()) {
        switch (KindOf(*c)) {
            case Kind::MeshFilter:
                filter = static_cast<MeshFilter*>(c);
                break;
            case Kind::MeshRenderer: {
                auto* r = static_cast<MeshRenderer*>(c);
                // The first enabled renderer of an object is used; with several filters, the last
                // one counts.
                if (r->enabled() && !meshRenderer) meshRenderer = r;
                break;
            }
            case Kind::SkinnedMesh: {
                auto* r = static_cast<SkinnedMeshRenderer*>(c);
                // Skinned renderers carry their own mesh and need no filter, so they are queued at
                // once.
                if (r->enabled() && r->mesh)
                    meshCandidates.push_back({model, r->mesh.mesh.get(), &r->mesh.mesh, r, r});
                break;
            }
            case Kind::Line: {
                auto* r = static_cast<LineRenderer*>(c);
                // AddLine reads the first point without asking and needs two for a segment.
                if (r->enabled() && r->positions.size() >= 2) lineCandidates.push_back({model, r});
                break;
            }
            case Kind::Particles: {
                auto* p = static_cast<ParticleSystem*>(c);
                // AddParticles takes the first particle's position without a check, so systems
                // with none stop here. No matrix goes along: particle positions are used as world
                // positions.
                if (p->particleCount() > 0) particleCandidates.push_back(p);
                break;
            }
            case Kind::Light: {
                auto* l = static_cast<Light*>(c);
                if (l->enabled() && l->intensity > 0) lightCandidates.push_back({model, l});
                break;
            }
            case Kind::Camera: {
                auto* cam = static_cast<Camera*>(c);
                if (!cam->enabled()) break;
                // The first enabled camera is remembered as a fallback; the first one tagged
                // MainCamera takes precedence wherever it stands in the hierarchy.
                if (!firstCamera) firstCamera = cam;
                if (!mainCamera && o.CompareTag("MainCamera")) mainCamera = cam;
                break;
            }
            case Kind::Settings:
                if (!settings) settings = static_cast<RenderSettings*>(c);
                break;
            case Kind::Other:
                break;
        }
    }
    // Done after the loop because the filter and the renderer may come in either order among the
    // components.
    if (meshRenderer && filter && filter->mesh)
        meshCandidates.push_back({model, filter->mesh.mesh.get(), &filter->mesh.mesh, meshRenderer});
    for (GameObject* child : o.children()) Walk(*child, model);
}

// The vectors are cleared but keep their storage, so a steady scene gathers without allocating.
// Cameras and settings are looked up afresh, since the objects found last frame may have been
// destroyed.
void SceneRenderer::Impl::Collect(World& world) {
    meshCandidates.clear();
    particleCandidates.clear();
    lineCandidates.clear();
    lightCandidates.clear();
    mainCamera = firstCamera = nullptr;
    settings = nullptr;
    const Mat4 identity = Mat4::Identity();
    for (const auto& scene : world.scenes()) {
        if (!scene->live()) continue;
        for (GameObject* root : scene->roots()) Walk(*root, identity);
    }
    if (!mainCamera) mainCamera = firstCamera;
}

// Logs once per material path, or once per object for a material without a path. The set of names
// already reported keeps a bad material from filling the log at frame rate.
void SceneRenderer::Impl::Warn(World& world, const Material& m, const Renderer& r) {
    std::string who = m.path.empty() ? "the material of " + r.gameObject().path() : "material " + m.path;
    if (warned.count(who)) return;
    world.log().Warning(who + " uses the unknown shader \"" + m.shader + "\"; drawn with Standard");
    warned.insert(std::move(who));
}

void SceneRenderer::Impl::PickLights(MeshItem& item) const {
    item.lightCount = 0;
    const float radius = item.box.extents.magnitude();
    std::array<float, kMaxPointLights> scores{};
    for (size_t i = 0; i < pointLights.size(); ++i) {
        const PointLightData& l = pointLights[i];
        float gap = std::max(Vector3::Distance(l.position, item.box.center) - radius, 0.0f);
        if (gap >= l.range) continue;
        float reach = 1 - gap / l.range;
        float score = l.strength * reach * reach;
        // Keep the strongest few, sorted by score.
        int slot = item.lightCount;
        // When the list is full, a light must beat the weakest one, whose slot it then takes over.
        if (slot == kMaxPointLights) {
            if (score <= scores[kMaxPointLights - 1]) continue;
            --slot;
        } else {
            ++item.lightCount;
        }
        // Weaker entries move down one slot until the new light fits, which keeps the scores in
        // falling order.
        while (slot > 0 && scores[slot - 1] < score) {
            scores[slot] = scores[slot - 1];
            item.lights[slot] = item.lights[slot - 1];
            --slot;
        }
        scores[slot] = score;
        item.lights[slot] = static_cast<uint16_t>(i);
    }
    // Index order lets neighbouring items share one upload.
    for (int i = 1; i < item.lightCount; ++i)
        for (int j = i; j > 0 && item.lights[j - 1] > item.lights[j]; --j)
            std::swap(item.lights[j - 1], item.lights[j]);
}

// Turns the vertices added since `firstVertex` into one batch and queues it among the blended
// draws. The whole batch is sorted by the depth of `center`, so it goes entirely before or after
// another item. Looking up the texture may upload it, so this needs GL although nothing is drawn
// yet.
void SceneRenderer::Impl::AddSpriteBatch(const Material& m, size_t firstVertex, Vector3 center) {
    const size_t count = spriteVertices.size() - firstVertex;
    if (count == 0) return;
    SpriteItem s;
    s.first = static_cast<GLint>(firstVertex);
    s.count = static_cast<GLsizei>(count);
    // Without a picture the sprites are drawn round; AddLine takes this back for its bands.
    s.round = !m.mainTexture;
    s.texture = m.mainTexture ? textures.Get(m.mainTexture.shared()) : textures.White();
    s.blend = m.shader == "Additive" ? Blend::Additive : Blend::Alpha;
    // The index is the size before the push below, so the two statements must stay in this order.
    blended.push_back(
        {Vector3::Dot(center - cameraPos, cameraForward), true, static_cast<uint32_t>(spriteItems.size())});
    spriteItems.push_back(s);
}

// Culls the system as a whole, then writes two camera-facing triangles for each particle in front
// of the camera. The vertices hold world positions and final colours, so the batch needs no matrix
// or tint of its own.
void SceneRenderer::Impl::AddParticles(ParticleSystem& ps, const Frustum& frustum) {
    const auto& parts = ps.particles();
    Vector3 lo = parts.front().position, hi = lo;
    float maxSize = 0;
    for (const Particle& p : parts) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z)};
        maxSize = std::max(maxSize, p.size);
    }
    Box box{(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3::one() * (maxSize * 0.5f)};
    if (!frustum.Intersects(box)) {
        ++stats.culled;
        return;
    }
    const Material& m = ps.material;
    const bool additive = m.shader == "Additive";
    particleOrder.clear();
    for (uint32_t i = 0; i < parts.size(); ++i)
        particleOrder.emplace_back(Vector3::Dot(parts[i].position - cameraPos, cameraForward), i);
    // Blended particles need the far ones first; additive ones add up the same in any order.
    if (!additive)
        std::sort(particleOrder.begin(), particleOrder.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
    const size_t first = spriteVertices.size();
    for (const auto& [depth, i] : particleOrder) {
        const Particle& p = parts[i];
        // Skips without ending the loop: additive particles are unsorted, so nearer and further
        // ones may still follow.
        if (depth < 0 || p.size <= 0) continue;
        // The quad lies along the camera's right and up axes, which are shared by the system's
        // particles, so they stay parallel to the screen.
        const Vector3 r = cameraRight * (p.size * 0.5f), u = cameraUp * (p.size * 0.5f);
        const Color c{p.color.r * m.color.r, p.color.g * m.color.g, p.color.b * m.color.b,
                      p.color.a * m.color.a};
        const Vector3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles along the diagonal from corner 0 to corner 2. Culling is off for sprites,
        // so their winding does not matter.
        for (int k : {0, 1, 2, 0, 2, 3})
            spriteVertices.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
        ++stats.particles;
    }
    AddSpriteBatch(m, first, box.center);
}

// Builds a strip of separate quads, one a segment, each turned toward the camera about its own
// axis. Points are moved to world space first unless the line is already given there.
void SceneRenderer::Impl::AddLine(const LineCandidate& lc, const Frustum& frustum) {
    const LineRenderer& lr = *lc.line;
    const auto& pts = lr.positions;
    auto at = [&](size_t i) { return lr.useWorldSpace ? pts[i] : lc.model.MultiplyPoint(pts[i]); };
    Vector3 lo = at(0), hi = lo;
    for (size_t i = 1; i < pts.size(); ++i) {
        Vector3 p = at(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Box box{(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3::one() * lr.width};
    if (!frustum.Intersects(box)) {
        ++stats.culled;
        return;
    }
    const Material& m = lr.materials.empty() ? DefaultMaterial() : lr.materials.front();
    const Color c{lr.color.r * m.color.r, lr.color.g * m.color.g, lr.color.b * m.color.b,
                  lr.color.a * m.color.a};
    const size_t first = spriteVertices.size();
    // A loop has one more segment, from the last point back to the first: four points give three
    // segments open and four closed.
    const size_t segments = lr.loop ? pts.size() : pts.size() - 1;
    const Color e = lr.endColor;
    // The colour at point i of the strip: `c` at the first, `c` × endColor at the last.
    auto colourAt = [&](size_t i) {
        // Measured in segments, not in length. With five open points, point 2 has t = 0.5, so an
        // endColor alpha of 0 leaves half of the line's alpha there.
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        auto mixed = [t](float x) { return 1 + (x - 1) * t; };
        return Color{c.r * mixed(e.r), c.g * mixed(e.g), c.b * mixed(e.b), c.a * mixed(e.a)};
    };
    for (size_t i = 0; i < segments; ++i) {
        const Vector3 a = at(i), b = at((i + 1) % pts.size());
        // A flat band facing the camera across the segment.
        Vector3 side = Vector3::Cross(b - a, cameraPos - (a + b) * 0.5f).normalized() * (lr.width * 0.5f);
        // A segment without length, or one pointing straight at the camera, has no sideways
        // direction and is left out.
        if (side == Vector3::zero()) continue;
        const Vector3 q[4] = {a - side, b - side, b + side, a + side};
        // The position wraps round at the end of a loop but the colour index does not, so the
        // closing segment runs on to the full end colour.
        const Color ca = colourAt(i), cb = colourAt(i + 1);
        const Color qc[4] = {ca, cb, cb, ca};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            spriteVertices.push_back(
                {q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], qc[k].r, qc[k].g, qc[k].b, qc[k].a});
        ++stats.lineSegments;
    }
    // AddSpriteBatch adds nothing when each segment was skipped, and back() would then be another
    // line's or particle system's batch. Comparing the sizes tells the two cases apart.
    const size_t before = spriteItems.size();
    AddSpriteBatch(m, first, box.center);
    if (spriteItems.size() > before) spriteItems.back().round = false;
}

// Appends one matrix per bone to the frame's pool and returns where they start. An offset is
// returned and not a pointer, because the pool may move as later meshes add to it. A count of 0,
// for no bones or more than the shader's limit, makes the mesh draw unskinned.
uint32_t SceneRenderer::Impl::Palette(const MeshCandidate& c, const Mat4& model, uint16_t& count) {
    count = 0;
    const auto& bones = c.skinned->bones();
    const MeshSkin& skin = *c.meshData->skin;
    if (bones.empty() || bones.size() > static_cast<size_t>(kMaxSkinBones)) return 0;
    const auto offset = static_cast<uint32_t>(bonePool.size());
    count = static_cast<uint16_t>(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        // A missing bone holds its part of the mesh in the rest pose.
        Mat4 world = model;
        if (const Transform* t = bones[i].Get()) {
            // The inverse bind matrix takes a rest-pose vertex into the bone's space and the
            // bone's placement takes it from there to the world. Bone i pairs with entry i of
            // inverseBind.
            world = Mat4::Trs(t->position(), t->rotation(), t->lossyScale());
            Mat4 ibm;
            std::copy(skin.inverseBind[i].begin(), skin.inverseBind[i].end(), ibm.m);
            world = world * ibm;
        }
        bonePool.insert(bonePool.end(), world.m, world.m + 16);
    }
    ++stats.skinned;
    return offset;
}

// Sorts the walk's candidates into the opaque, blended and shadow lists. The camera vectors,
// pointLights and the shadow placement must be final before it runs, because culling, depths,
// light choice and casting are all settled here. Meshes are uploaded on the way, once something
// seen or casting needs them.
void SceneRenderer::Impl::BuildItems(World& world, const Frustum& frustum) {
    opaque.clear();
    blendedMeshes.clear();
    spriteItems.clear();
    blended.clear();
    spriteVertices.clear();
    shadowItems.clear();
    // Last frame's places become the reference and this frame's are written afresh. A caster
    // missing for one frame therefore starts its count again.
    std::swap(casterPlaces, lastCasterPlaces);
    casterPlaces.clear();

    bonePool.clear();
    const Frustum lightFrustum(lightViewProjection);
    for (const MeshCandidate& c : meshCandidates) {
        const Bounds& b = c.meshData->bounds;
        const bool skinned = c.skinned && c.meshData->skin;
        Mat4 model = c.model;
        if (skinned) {
            // The skin's space is the skeleton root's; posed limbs may leave the rest bounds a little.
            const Transform& root = *c.skinned->skeletonRoot();
            model = Mat4::Trs(root.position(), root.rotation(), root.lossyScale());
        }
        // Half the size gives the exact half extents; 0.75 makes a skinned box half as large
        // again. A size of 2 gives an extent of 1, or 1.5 when skinned.
        Box box = TransformBox(model, b.center, b.size * (skinned ? 0.75f : 0.5f));
        const bool seen = frustum.Intersects(box);
        if (!seen) ++stats.culled;
        // Things outside the view still throw shadows into it.
        const bool mayCast = shadowLight >= 0 && c.renderer->castShadows && lightFrustum.Intersects(box);
        // Comes before the cache lookup, so a mesh that neither shows nor casts is not uploaded.
        if (!seen && !mayCast) continue;
        const GpuMesh* gpu = meshes.Get(*c.mesh);
        if (!gpu) continue;
        uint32_t boneOffset = 0;
        uint16_t boneCount = 0;
        // Made once per mesh; the items of its different materials share the same run of bones.
        if (skinned && gpu->skinned()) boneOffset = Palette(c, model, boneCount);
        const float depth = Vector3::Dot(box.center - cameraPos, cameraForward);
        const bool mirrored = model.Determinant3() < 0;
        // Each material draws the whole mesh again. A renderer without materials still gets one
        // pass, with the default one.
        const size_t count = std::max<size_t>(c.renderer->materials.size(), 1);
        bool casts = false;
        for (size_t i = 0; i < count; ++i) {
            const Material& m = c.renderer->materials.empty() ? DefaultMaterial() : c.renderer->materials[i];
            Look look = LookOf(m);
            if (!look.known && seen) Warn(world, m, *c.renderer);
            float progress = 0;  // how much of the surface is gone
            if (look.variant == SurfaceVariant::Dissolve) {
                // "_Progress" is how much of the body is left: 1 whole, 0 gone.
                progress = m.HasProperty("_Progress") ? 1 - m.GetFloat("_Progress") : 0;
                if (progress >= 1) continue;  // wholly dissolved
                // Nothing gone yet: the plain program keeps the early depth test.
                if (progress <= 0) look.variant = SurfaceVariant::Lit;
            }
            // Solid lit surfaces cast; glows, glass and a body that is dissolving do not.
            casts = casts || (look.blend == Blend::Opaque && look.variant == SurfaceVariant::Lit);
            // For a mesh outside the view the loop goes on just to learn whether one of its
            // materials casts.
            if (!seen) continue;
            MeshItem item{model,    gpu, &m, box,        depth,     progress,   look,
                          mirrored, 0,   {}, boneOffset, boneCount, c.meshData, m.GetFloat("_TileSize")};
            // Unlit surfaces keep a light count of 0, which also lets them share programs whatever
            // lights are near.
            if (look.variant != SurfaceVariant::Unlit) PickLights(item);
            if (look.blend == Blend::Opaque) {
                opaque.push_back(item);
            } else {
                blended.push_back({depth, false, static_cast<uint32_t>(blendedMeshes.size())});
                blendedMeshes.push_back(item);
            }
        }
        if (casts && mayCast) {
            bool settled = false;
            // Skinned casters are not given a place, so they stay unsettled and are drawn into the
            // map anew each frame.
            if (boneCount == 0) {
                uint32_t still = 0;
                auto last = lastCasterPlaces.find(c.renderer);
                if (last != lastCasterPlaces.end() && last->second.mesh == gpu &&
                    SameMatrix(last->second.model, model))
                    still = last->second.stillFrames + 1;
                casterPlaces[c.renderer] = {model, gpu, still};
                settled = still >= kSettledFrames;
            }
            Box reach = box;
            if (boneCount > 0) {
                // A pose can lay the body out in any direction round the skeleton's root (a fall),
                // as far as the rest mesh reaches from it.
                const Vector3 scale{model.m[0], model.m[1], model.m[2]};
                const float r = (b.center.magnitude() + b.size.magnitude() * 0.5f) * scale.magnitude() * 1.2f;
                reach = {model.Translation(), Vector3::one() * r};
            }
            shadowItems.push_back({model, gpu, boneOffset, boneCount, c.renderer, reach, settled});
        }
    }
    for (ParticleSystem* ps : particleCandidates) AddParticles(*ps, frustum);
    for (const LineCandidate& lc : lineCandidates) AddLine(lc, frustum);

    opaqueOrder.clear();
    // Small references are sorted in place of the items, which carry a matrix and a light list and
    // are costly to swap.
    for (uint32_t i = 0; i < opaque.size(); ++i) opaqueOrder.push_back({opaque[i].depth, false, i});
    std::sort(opaqueOrder.begin(), opaqueOrder.end(),
              [](const BlendedRef& a, const BlendedRef& b) { return a.depth < b.depth; });
    // Stable, because the items of one mesh share a depth: its blended materials keep their order.
    // At equal depths meshes come before particles, and particles before lines.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedRef& a, const BlendedRef& b) { return a.depth > b.depth; });
}

// Fits an orthographic view along the sunlight round the part of the camera's view between the two
// planes, and fills in the matrices and parameters the shadow passes use. Returns false, leaving
// those as they were, when no usable radius comes out. Draw calls it before BuildItems, which
// culls casters against the result.
bool SceneRenderer::Impl::PlaceShadow(Vector3 toSun, float nearPlane, float farPlane, float fov,
                                      float aspect) {
    // The map covers a sphere around the view's near part, so turning on the spot keeps it still.
    const float tanY = std::tan(fov * 0.5f * Mathf::Deg2Rad), tanX = tanY * aspect;
    Vector3 corners[8];
    Vector3 center = Vector3::zero();
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? nearPlane : farPlane;
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[i] =
            cameraPos + cameraForward * d + cameraRight * (sx * tanX * d) + cameraUp * (sy * tanY * d);
        center += corners[i];
    }
    center = center * 0.125f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, center));
    // Whole units, so tiny rounding differences between frames seldom change the map's scale,
    // which would force a redraw of the kept layer.
    radius = std::ceil(radius);
    // Written as a negation so that a NaN from a broken camera transform is refused too.
    if (!(radius > 0)) return false;
    const Vector3 forward = -toSun;
    // With the sun nearly overhead or underfoot, world up is almost parallel to the view direction
    // and cannot fix the roll, so forward takes its place.
    const Vector3 up = std::fabs(forward.y) > 0.99f ? Vector3::forward() : Vector3::up();
    // The view turns but does not move; the position enters through the bounds given to Ortho.
    // Light space thus keeps one fixed origin, which the snapping below relies on.
    const Mat4 view = Mat4::View(Vector3::zero(), Quaternion::LookRotation(forward, up));
    Vector3 c = view.MultiplyPoint(center);
    // The map moves in steps of a sixteenth of its radius, so it stays put (and its kept layer of
    // still casters holds) while the view moves a little; it reaches a step further all round, so
    // the sphere stays inside. Steps are whole texels: a moving camera does not make the shadows'
    // edges crawl.
    const float step = radius / 16, reach = radius + step;
    const float texel = 2 * reach / kShadowMapSize;
    // For a radius of 32 the step is 2, the reach 34 and a texel 68 / 1024 = 0.0664. The step is
    // then 30 whole texels, 1.992. Rounding shifts the centre by at most half of that on each
    // axis, less than the 2 kept spare.
    const float grid = std::max(std::round(step / texel), 1.0f) * texel;
    c.x = std::round(c.x / grid) * grid;
    c.y = std::round(c.y / grid) * grid;
    c.z = std::round(c.z / grid) * grid;
    // Casters up to 60 m toward the sun from the covered sphere still shade it.
    lightViewProjection =
        Mat4::Ortho(c.x - reach, c.x + reach, c.y - reach, c.y + reach, c.z - reach - 60, c.z + reach) * view;
    // Moves -1..1 to the 0..1 of texture coordinates and stored depth: -1 becomes 0 and 1 stays 1.
    // It must be applied after the light's projection, hence on the left.
    Mat4 bias = Mat4::Identity();
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    shadowMatrix = bias * lightViewProjection;
    shadowParams[0] = 1.0f / kShadowMapSize;
    shadowParams[1] = texel * 1.5f;  // lift the lookup off its own surface: no self-shadow acne
    return true;
}

// The texels a world box can touch in the shadow map. All eight corners are projected and the
// rectangle around them taken, since the light may see the box from any side.
TexelRect SceneRenderer::Impl::ShadowRect(const Box& box) const {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = box.center + Vector3{(i & 1) ? box.extents.x : -box.extents.x,
                                                    (i & 2) ? box.extents.y : -box.extents.y,
                                                    (i & 4) ? box.extents.z : -box.extents.z};
        const Vector3 p = lightViewProjection.MultiplyPoint(corner);  // orthographic: no divide
        for (int k = 0; k < 2; ++k) {
            // From -1..1 to texels: 0 lands on 512. A box spanning -0.1 to 0.1 covers 460.8 to
            // 563.2, which the margin below widens to 459 to 565.
            const float t = ((k == 0 ? p.x : p.y) * 0.5f + 0.5f) * kShadowMapSize;
            lo[k] = std::min(lo[k], t);
            hi[k] = std::max(hi[k], t);
        }
    }
    // A texel of margin all round for the rasteriser's rounding.
    auto clampTexel = [](float t) {
        return static_cast<GLint>(Mathf::Clamp(t, 0.0f, static_cast<float>(kShadowMapSize)));
    };
    const GLint x0 = clampTexel(std::floor(lo[0]) - 1), y0 = clampTexel(std::floor(lo[1]) - 1);
    const GLint x1 = clampTexel(std::ceil(hi[0]) + 1), y1 = clampTexel(std::ceil(hi[1]) + 1);
    // A box wholly beside the map has both ends clamped to the same edge, which gives a width or
    // height of 0; the drawing loop skips such rectangles.
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

namespace {

// A depth texture the lit shaders compare against, and a framebuffer drawing into it.
void MakeShadowTarget(GLuint& texture, GLuint& fbo) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With the comparison mode set below, linear filtering lets the driver blend neighbouring
    // comparison results, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    CheckGl("shadow map setup");
    if (!complete) throw GlError("the shadow map's framebuffer is incomplete");
}

}  // namespace

// Brings the map up to date in two layers: settled casters in the kept texture, redrawn only when
// something about them changed, and the others over a copy of it. Ends with sampledShadow naming
// the texture to look up. Uses the items and bone pool BuildItems has just filled.
void SceneRenderer::Impl::DrawShadowMap() {
    // The caller may be drawing into a framebuffer of its own, so its bindings and viewport are
    // saved here and put back at the end.
    GLint drawFbo = 0, readFbo = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!shadowTexture) {
        MakeShadowTarget(shadowTexture, shadowFbo);
        MakeShadowTarget(keptTexture, keptFbo);
    }

    // The kept layer holds while the map has not moved and each kept caster is still here, unmoved;
    // a caster that has settled since it was drawn joins it at a redraw.
    bool redraw = !keptValid || !SameMatrix(keptPlacement, lightViewProjection);
    size_t found = 0;
    for (ShadowItem& item : shadowItems) {
        if (redraw) break;
        auto it = keptCasters.find(item.renderer);
        if (it == keptCasters.end()) {
            // A settled newcomer is worth a redraw, which moves it into the kept layer. One that
            // is still moving stays uncached and is drawn on top.
            redraw = item.settled;
            continue;
        }
        item.cached = it->second.second == item.mesh && SameMatrix(it->second.first, item.model);
        redraw = !item.cached;
        ++found;
    }
    // Catches kept casters that are gone, whether destroyed, hidden or out of the light's reach:
    // with five kept and four found, the layer still holds the shadow of the fifth.
    redraw = redraw || found != keptCasters.size();

    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Both faces: open and single-sided meshes shade too; the slope offset keeps lit faces clean.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    auto drawCasters = [&](bool cached) {
        // Plain casters first, then skinned ones, so each program is selected at most once per
        // call. It is not selected at all when nothing needs it.
        for (const DepthProgram* p : {&depth, &depthSkinned}) {
            bool used = false;
            for (const ShadowItem& item : shadowItems) {
                if (item.cached != cached || (item.boneCount > 0) != (p == &depthSkinned)) continue;
                if (!cached) {
                    // What moves stays inside its rectangle, so the next frame can undo it there.
                    const TexelRect r = ShadowRect(item.reach);
                    // Skipped before anything is recorded, so an empty rectangle adds neither a
                    // draw nor a copy for the next frame.
                    if (r.w == 0 || r.h == 0) continue;
                    glScissor(r.x, r.y, r.w, r.h);
                    dirty.push_back(r);
                }
                if (!used) {
                    p->program.Use();
                    glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, lightViewProjection.m);
                    used = true;
                }
                glUniformMatrix4fv(p->model, 1, GL_FALSE, item.model.m);
                if (item.boneCount > 0)
                    glUniformMatrix4fv(p->bones, item.boneCount, GL_FALSE, bonePool.data() + item.boneOffset);
                glBindVertexArray(item.mesh->vao);
                glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats.shadowDraws;
            }
        }
    };
    if (redraw) {
        keptCasters.clear();
        for (ShadowItem& item : shadowItems) {
            // Overwrites the marks the check above may have set before it stopped, so the layer
            // and keptCasters hold exactly the settled items.
            item.cached = item.settled;
            if (item.cached) keptCasters[item.renderer] = {item.model, item.mesh};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo);
        // Clearing obeys the scissor test, which Draw has switched off; with it on, parts of the
        // old layer would stay.
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(true);
        keptPlacement = lightViewProjection;
        keptValid = true;
        // The working map still shows the old layer, so the next copy has to be a full one.
        shadowSynced = false;
    }
    stats.shadowKept = static_cast<int>(keptCasters.size());
    // Nothing moving casts: the kept layer is the map.
    sampledShadow = keptTexture;
    // When nothing moves, the copy is skipped and the working map left alone. Its dirty list is
    // kept, so a later moving caster can still start from it.
    if (std::any_of(shadowItems.begin(), shadowItems.end(), [](const ShadowItem& i) { return !i.cached; })) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        // After a redraw the whole map counts as dirty. Otherwise the list holds the rectangles
        // drawn when something last moved, and copying those back erases the old shadows.
        if (!shadowSynced) dirty.assign(1, {0, 0, kShadowMapSize, kShadowMapSize});
        for (const TexelRect& r : dirty)
            glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        // Emptied after the copy and before drawing, since drawCasters fills it with this frame's
        // rectangles.
        dirty.clear();
        shadowSynced = true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        // Switched on after the copies, which the scissor would also have cut. From here it
        // confines each moving caster to the rectangle recorded for it.
        glEnable(GL_SCISSOR_TEST);
        drawCasters(false);
        glDisable(GL_SCISSOR_TEST);
        sampledShadow = shadowTexture;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::Impl::DrawSky(const RenderSettings& s, float fov, float aspect) {
    // After the opaque surfaces, at the far plane: only the pixels nothing covers are shaded.
    const float tanY = std::tan(fov * 0.5f * Mathf::Deg2Rad), tanX = tanY * aspect;
    sky.program.Use();
    // The sky's program has replaced the surface program, so the next mesh must select its own
    // again.
    current = nullptr;
    glUniform3f(sky.forward, cameraForward.x, cameraForward.y, cameraForward.z);
    // The axes are scaled by the view's half width and height at distance 1, so forward + right +
    // up is the direction through the top right corner.
    glUniform3f(sky.right, cameraRight.x * tanX, cameraRight.y * tanX, cameraRight.z * tanX);
    glUniform3f(sky.up, cameraUp.x * tanY, cameraUp.y * tanY, cameraUp.z * tanY);
    glUniform4f(sky.color, s.skyColor.r, s.skyColor.g, s.skyColor.b, 1);
    const GLuint tex = textures.Get(s.skyTexture.shared());
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTexture = tex;
    // Must come before the depth mask is cleared: a change back to opaque switches depth writing
    // on.
    SetBlend(Blend::Opaque);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Bound although it has no attributes, as a core profile draws nothing without a vertex array.
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Finds or builds the program for an item's look, bones and light counts, and gives it the frame's
// uniforms at its first use in a frame. Those uniforms stay with the program, so later draws with
// it send just what differs by item.
const SurfaceProgram& SceneRenderer::Impl::ProgramFor(const MeshItem& item) {
    const bool skinned = item.boneCount > 0;
    const bool lit = item.look.variant != SurfaceVariant::Unlit;
    LightCounts lights;
    if (lit) lights = {dirCount, item.lightCount, shadowLight >= 0};
    // Bits 0-1 hold the variant, 2 the skinning, 3-5 the directional lights, 6-8 the point lights
    // and 9 the shadow. Skinned with 2 directional lights, 3 point lights and a shadow adds 4 + 16
    // + 192 + 512 to the variant. The light counts must stay below 8, or they would run into the
    // next field.
    const uint32_t key = static_cast<uint32_t>(item.look.variant) | (skinned ? 1u : 0u) << 2 |
                         static_cast<uint32_t>(lights.directional) << 3 |
                         static_cast<uint32_t>(lights.point) << 6 | (lights.sunShadow ? 1u : 0u) << 9;
    std::unique_ptr<ProgramSlot>& slot = programs[key];
    if (!slot)
        slot = std::make_unique<ProgramSlot>(
            ProgramSlot{MakeSurfaceProgram(item.look.variant, skinned, lights)});
    // This changes the bound program, but one not yet used this frame cannot be `current`, so
    // DrawMesh still goes on to select it.
    if (slot->frame != frameNumber) {
        slot->frame = frameNumber;
        SetFrameUniforms(slot->program, lit);
    }
    return slot->program;
}

void SceneRenderer::Impl::SetFrameUniforms(const SurfaceProgram& p, bool withLights) {
    p.program.Use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    glUniform4fv(p.fog, 1, fog);
    // Unlit programs are built with no lights, so the rest does not concern them.
    if (!withLights) return;
    glUniform3f(p.ambient, ambient.x, ambient.y, ambient.z);
    if (dirCount > 0) {
        glUniform3fv(p.dirDirection, dirCount, dirDirection);
        glUniform3fv(p.dirColor, dirCount, dirColor);
    }
    if (shadowLight >= 0) {
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMatrix.m);
        glUniform2fv(p.shadowParams, 1, shadowParams);
    }
}

// Switches blending and depth writing together. It trusts blendState to match GL, which Draw
// ensures before the first mesh.
void SceneRenderer::Impl::SetBlend(Blend b) {
    if (b == blendState) return;
    blendState = b;
    if (b == Blend::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (b == Blend::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Sends what differs from the draw before and then draws the item. Program, lights, texture and
// winding are compared with the remembered state first, so neighbouring items that share them cost
// fewer calls.
void SceneRenderer::Impl::DrawMesh(const MeshItem& item) {
    const bool skinned = item.boneCount > 0;
    const SurfaceProgram& p = ProgramFor(item);
    // Sprites are drawn with culling off, so it has to come back before a mesh that follows them
    // in the blended queue.
    if (spriteMode) {
        glEnable(GL_CULL_FACE);
        spriteMode = false;
    }
    if (current != &p) {
        p.program.Use();
        current = &p;
        // Light uniforms belong to a program, so the set remembered for the previous one says
        // nothing about this one.
        lightSetCount = -1;
    }
    SetBlend(item.look.blend);
    const Material& m = *item.material;
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.m);
    if (skinned) glUniformMatrix4fv(p.bones, item.boneCount, GL_FALSE, bonePool.data() + item.boneOffset);
    // A material without a picture shows the model's own, tinted by both colours.
    const RenderMesh* md = item.meshData;
    const bool meshPicture = !m.mainTexture && md && md->baseColorTexture;
    const Color mc = md ? md->baseColor : Color::white();
    glUniform4f(p.color, m.color.r * mc.r, m.color.g * mc.g, m.color.b * mc.b, m.color.a * mc.a);
    glUniform1f(p.tileSize, item.tileSize);
    glUniform1i(p.fogToBlack, item.look.blend == Blend::Additive);
    if (item.look.variant != SurfaceVariant::Unlit) {
        const Mat3 n = Mat3::NormalMatrix(item.model);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n.m);
        glUniform3fv(p.specular, 1, item.look.specular);
        if (item.look.variant == SurfaceVariant::Dissolve) glUniform1f(p.progress, item.progress);
        // Both lists are in index order, so the same lights compare equal whatever their scores
        // were.
        if (item.lightCount != lightSetCount ||
            !std::equal(item.lights.begin(), item.lights.begin() + item.lightCount, lightSet.begin())) {
            float pos[kMaxPointLights * 4], col[kMaxPointLights * 3], spot[kMaxPointLights * 4];
            for (int i = 0; i < item.lightCount; ++i) {
                const PointLightData& l = pointLights[item.lights[i]];
                pos[i * 4 + 0] = l.position.x;
                pos[i * 4 + 1] = l.position.y;
                pos[i * 4 + 2] = l.position.z;
                // The inverse square of the range, 0.01 for a range of 10. Draw admits point and
                // spot lights with a positive range only, so this does not divide by zero.
                pos[i * 4 + 3] = 1.0f / (l.range * l.range);
                col[i * 3 + 0] = l.color.x;
                col[i * 3 + 1] = l.color.y;
                col[i * 3 + 2] = l.color.z;
                spot[i * 4 + 0] = l.spotDirection.x;
                spot[i * 4 + 1] = l.spotDirection.y;
                spot[i * 4 + 2] = l.spotDirection.z;
                spot[i * 4 + 3] = l.spotCos;
            }
            if (item.lightCount > 0) {
                glUniform4fv(p.pointPosition, item.lightCount, pos);
                glUniform3fv(p.pointColor, item.lightCount, col);
                glUniform4fv(p.pointSpot, item.lightCount, spot);
            }
            lightSetCount = item.lightCount;
            lightSet = item.lights;
        }
    }
    // Looking up a texture may upload it and so bind it behind boundTexture's back. The comparison
    // has to come after this call; it then binds and records the returned name.
    const GLuint tex = m.mainTexture ? textures.Get(m.mainTexture.shared())
                       : meshPicture ? textures.Get(md->baseColorTexture)
                                     : textures.White();
    if (tex != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture = tex;
    }
    // A mirrored model reverses the order of its corners on screen, so the other winding becomes
    // the front; without this its outside would be culled.
    const bool cw = !item.mirrored;
    if (cw != frontCw) {
        glFrontFace(cw ? GL_CW : GL_CCW);
        frontCw = cw;
    }
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.meshDraws;
}

// The first batch after a mesh sets up the sprite program, culling and vertex array; batches
// directly after it reuse them. The view and fog uniforms were sent by Draw.
void SceneRenderer::Impl::DrawSprites(const SpriteItem& s) {
    if (!spriteMode) {
        sprites.program.Use();
        // Makes the next mesh select its program again, as the sprite program is bound now.
        current = nullptr;
        spriteMode = true;
        glDisable(GL_CULL_FACE);
        glBindVertexArray(spriteVao);
    }
    SetBlend(s.blend);
    glUniform1i(sprites.fogToBlack, s.blend == Blend::Additive);
    glUniform1i(sprites.round, s.round);
    if (s.texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        boundTexture = s.texture;
    }
    glDrawArrays(GL_TRIANGLES, s.first, s.count);
}

// Runs one frame from start to end. The order matters: the view and lights feed PlaceShadow, its
// result feeds BuildItems, and shadowLight must be final before the first mesh asks for a program.
void SceneRenderer::Impl::Draw(World& world, int width, int height) {
    stats = {};
    // Done before items take pointers into the cache, so the entries they point at are not erased
    // here.
    meshes.ReleaseUnused();
    Collect(world);

    Color sky = settings ? settings->skyColor : mainCamera ? mainCamera->backgroundColor : Color::black();
    // Clearing obeys the scissor and the depth mask, so both are reset first whatever the previous
    // drawing left behind.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glClearColor(sky.r, sky.g, sky.b, sky.a);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera or an area to draw on, the frame ends with the background and zeroed
    // counts.
    if (!mainCamera || width <= 0 || height <= 0) return;

    // The view.
    const Transform& ct = mainCamera->transform();
    cameraPos = ct.position();
    const Quaternion rot = ct.rotation().normalized();
    cameraForward = rot * Vector3::forward();
    cameraRight = rot * Vector3::right();
    cameraUp = rot * Vector3::up();
    float nearPlane = mainCamera->nearClipPlane, farPlane = mainCamera->farClipPlane;
    // The negated comparisons also catch NaN, which would otherwise pass into the projection.
    if (!(nearPlane > 0) || !(farPlane > nearPlane)) {  // reported by the camera itself
        nearPlane = 0.3f;
        farPlane = 1000;
    }
    const float fov = Mathf::Clamp(mainCamera->fieldOfView, 1.0f, 179.0f);
    viewProjection =
        Mat4::Perspective(fov, static_cast<float>(width) / static_cast<float>(height), nearPlane, farPlane) *
        Mat4::View(cameraPos, rot);
    const Frustum frustum(viewProjection);

    // Surroundings and lights.
    const Color amb = settings ? settings->ambientLight : Color{0.3f, 0.3f, 0.32f, 1};
    ambient = {amb.r, amb.g, amb.b};
    fog[0] = settings ? settings->fogColor.r : 0;
    fog[1] = settings ? settings->fogColor.g : 0;
    fog[2] = settings ? settings->fogColor.b : 0;
    fog[3] = settings ? std::max(settings->fogDensity, 0.0f) : 0;
    dirCount = 0;
    pointLights.clear();
    int sun = -1;
    float sunStrength = 0;
    for (const LightCandidate& lc : lightCandidates) {
        const Light& l = *lc.light;
        const Vector3 col{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        // The third column is the light's Z axis in the world; normalising removes any scale.
        const Vector3 forward = Vector3{lc.model.m[8], lc.model.m[9], lc.model.m[10]}.normalized();
        if (l.type == LightType::Directional) {
            // Directional lights past the limit are dropped in the order the walk met them, so the
            // sun is chosen among the first kMaxDirectionalLights.
            if (dirCount == kMaxDirectionalLights) continue;
            const Vector3 toLight = -forward;
            // The brightest by summed colour and intensity becomes the sun. The first one wins a
            // tie, and a black light is not chosen.
            if (const float strength = col.x + col.y + col.z; strength > sunStrength) {
                sun = dirCount;
                sunStrength = strength;
            }
            for (int k = 0; k < 3; ++k) {
                dirDirection[dirCount * 3 + k] = k == 0 ? toLight.x : k == 1 ? toLight.y : toLight.z;
                dirColor[dirCount * 3 + k] = k == 0 ? col.x : k == 1 ? col.y : col.z;
            }
            ++dirCount;
        } else if (l.range > 0) {
            // spotAngle is the full cone, so its half is used: 60° gives cos 30° = 0.866.
            const float spotCos =
                l.type == LightType::Spot
                    ? std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                    : -2.0f;
            pointLights.push_back(
                {lc.model.Translation(), l.range, col, std::max({col.x, col.y, col.z}), forward, spotCos});
        }
    }

    shadowLight = -1;
    const bool wantShadows = settings ? settings->shadows && settings->shadowDistance > 0 : true;
    if (shadowsAllowed && wantShadows && sun >= 0) {
        // Shadows reach as far as the settings say but not past the far plane; a shorter reach
        // spreads the map's texels over less ground and gives sharper shadows.
        const float reach =
            std::min(farPlane, settings ? settings->shadowDistance : RenderSettings().shadowDistance);
        if (reach > nearPlane &&
            PlaceShadow({dirDirection[sun * 3], dirDirection[sun * 3 + 1], dirDirection[sun * 3 + 2]},
                        nearPlane, reach, fov, static_cast<float>(width) / static_cast<float>(height))) {
            // The shadowed programs take the sun as directional light 0.
            for (int k = 0; k < 3; ++k) {
                // Direction and colour are swapped together so they still describe the same light.
                // When the sun is already first, this changes nothing.
                std::swap(dirDirection[k], dirDirection[sun * 3 + k]);
                std::swap(dirColor[k], dirColor[sun * 3 + k]);
            }
            shadowLight = 0;
        }
    }

    BuildItems(world, frustum);
    if (shadowLight >= 0) {
        // Changed before the first mesh asks for a program, so this frame uses the programs
        // without a shadow lookup.
        if (shadowItems.empty())
            shadowLight = -1;  // nothing casts: no lookups either
        else
            DrawShadowMap();
    }

    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, unlike in the shadow pass: the second material of a mesh lies exactly on
    // the first, and the sky lies on the cleared depth of 1.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    frontCw = true;
    glDisable(GL_BLEND);
    blendState = Blend::Opaque;
    if (shadowLight >= 0) {
        // The shadow map gets a texture unit of its own. Unit 0 is made active again below, so the
        // materials' textures do not displace it.
        glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
        glBindTexture(GL_TEXTURE_2D, sampledShadow);
    }
    glActiveTexture(GL_TEXTURE0);
    // Uploads and the shadow pass may have bound other textures, so the record starts from
    // nothing.
    boundTexture = 0;
    ++frameNumber;  // each program gets this frame's uniforms before its first draw
    current = nullptr;
    spriteMode = false;
    lightSetCount = -1;

    for (const BlendedRef& ref : opaqueOrder) DrawMesh(opaque[ref.index]);
    if (settings && settings->skyTexture)
        DrawSky(*settings, fov, static_cast<float>(width) / static_cast<float>(height));

    if (!spriteVertices.empty()) {
        // Sent once here, as the blended loop may switch between sprites and meshes many times.
        sprites.program.Use();
        glUniformMatrix4fv(sprites.viewProjection, 1, GL_FALSE, viewProjection.m);
        glUniform3f(sprites.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
        glUniform4fv(sprites.fog, 1, fog);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const size_t bytes = spriteVertices.size() * sizeof(SpriteVertex);
        // Orphaning the buffer each frame keeps the driver from waiting on last frame's draws.
        if (bytes > spriteCapacity) spriteCapacity = std::max(bytes, spriteCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteVertices.data());
        current = nullptr;  // the next mesh selects its program again
    }
    // Meshes and sprite batches are drawn in one order by depth, since a blended surface must come
    // after what lies behind it.
    for (const BlendedRef& ref : blended) {
        if (ref.sprite)
            DrawSprites(spriteItems[ref.index]);
        else
            DrawMesh(blendedMeshes[ref.index]);
    }

    // Leaves blending, depth testing and culling off and the winding at GL's default for whatever
    // draws next. The remembered state no longer matches; the next frame sets both again before
    // its first mesh.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

SceneRenderer::SceneRenderer(GlTextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(World& world, int width, int height) {
    impl_->Draw(world, width, height);
}

// Takes effect at the next Draw; the shadow textures are kept while shadows are off.
void SceneRenderer::SetShadows(bool on) {
    impl_->shadowsAllowed = on;
}

// The counts restart at the beginning of each Draw, and the reference shows the new ones, so copy
// them to compare frames.
const SceneRenderer::FrameStats& SceneRenderer::lastFrame() const {
    return impl_->stats;
}

size_t SceneRenderer::uploadedMeshes() const {
    return impl_->meshes.size();
}

}  // namespace ss::gl
