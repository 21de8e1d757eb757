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

enum class Blend : uint8_t { Opaque, Alpha, Additive };

// How a material's shader name is drawn.
struct Look {
    SurfaceVariant variant = SurfaceVariant::Lit;
    Blend blend = Blend::Opaque;
    float specular[3] = {0.2f, 32, 0};  // strength, power, metalness
    bool known = true;
};

Look LookOf(const Material& m) {
    Look l;
    std::string_view s = m.shader;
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
};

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
    float spotCos;  // -2 for point lights
};

struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct MeshCandidate {
    Mat4 model;
    const RenderMesh* meshData;
    const std::shared_ptr<const RenderMesh>* mesh;
    Renderer* renderer;
    SkinnedMeshRenderer* skinned = nullptr;
};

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
    explicit Impl(GlTextureCache& t)
        : textures(t),
          lit(MakeSurfaceProgram(SurfaceVariant::Lit)),
          dissolve(MakeSurfaceProgram(SurfaceVariant::Dissolve)),
          unlit(MakeSurfaceProgram(SurfaceVariant::Unlit)),
          litSkinned(MakeSurfaceProgram(SurfaceVariant::Lit, true)),
          dissolveSkinned(MakeSurfaceProgram(SurfaceVariant::Dissolve, true)),
          unlitSkinned(MakeSurfaceProgram(SurfaceVariant::Unlit, true)),
          sprites(MakeSpriteProgram()) {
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
        glBindVertexArray(0);
        CheckGl("scene renderer setup");
    }
    ~Impl() {
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
    }

    void Draw(World& world, int width, int height);
    Kind KindOf(Component& c);
    void Walk(GameObject& o, const Mat4& parent);
    void Collect(World& world);
    void BuildItems(World& world, const Frustum& frustum);
    void AddParticles(ParticleSystem& ps, const Frustum& frustum);
    void AddLine(const LineCandidate& c, const Frustum& frustum);
    void AddSpriteBatch(const Material& m, size_t firstVertex, Vector3 center);
    void PickLights(MeshItem& item) const;
    void SetFrameUniforms(const SurfaceProgram& p, bool lit);
    void DrawMesh(const MeshItem& item);
    void DrawSprites(const SpriteItem& item);
    void SetBlend(Blend b);
    void Warn(World& world, const Material& m, const Renderer& r);

    GlTextureCache& textures;
    SurfaceProgram lit, dissolve, unlit, litSkinned, dissolveSkinned, unlitSkinned;
    std::vector<float> bonePool;  // the frame's bone palettes, 16 floats a bone
    SpriteProgram sprites;
    SceneMeshCache meshes;
    GLuint spriteVao = 0, spriteVbo = 0;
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
    float dirDirection[kMaxDirectionalLights * 3];
    float dirColor[kMaxDirectionalLights * 3];
    std::vector<PointLightData> pointLights;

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
    int lightSetCount = -1;
    std::array<uint16_t, kMaxPointLights> lightSet{};
};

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
                if (r->enabled() && !meshRenderer) meshRenderer = r;
                break;
            }
            case Kind::SkinnedMesh: {
                auto* r = static_cast<SkinnedMeshRenderer*>(c);
                if (r->enabled() && r->mesh)
                    meshCandidates.push_back({model, r->mesh.mesh.get(), &r->mesh.mesh, r, r});
                break;
            }
            case Kind::Line: {
                auto* r = static_cast<LineRenderer*>(c);
                if (r->enabled() && r->positions.size() >= 2) lineCandidates.push_back({model, r});
                break;
            }
            case Kind::Particles: {
                auto* p = static_cast<ParticleSystem*>(c);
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
    if (meshRenderer && filter && filter->mesh)
        meshCandidates.push_back({model, filter->mesh.mesh.get(), &filter->mesh.mesh, meshRenderer});
    for (GameObject* child : o.children()) Walk(*child, model);
}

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
        if (slot == kMaxPointLights) {
            if (score <= scores[kMaxPointLights - 1]) continue;
            --slot;
        } else {
            ++item.lightCount;
        }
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

void SceneRenderer::Impl::AddSpriteBatch(const Material& m, size_t firstVertex, Vector3 center) {
    const size_t count = spriteVertices.size() - firstVertex;
    if (count == 0) return;
    SpriteItem s;
    s.first = static_cast<GLint>(firstVertex);
    s.count = static_cast<GLsizei>(count);
    s.round = !m.mainTexture;
    s.texture = m.mainTexture ? textures.Get(m.mainTexture.shared()) : textures.White();
    s.blend = m.shader == "Additive" ? Blend::Additive : Blend::Alpha;
    blended.push_back(
        {Vector3::Dot(center - cameraPos, cameraForward), true, static_cast<uint32_t>(spriteItems.size())});
    spriteItems.push_back(s);
}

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
        if (depth < 0 || p.size <= 0) continue;
        const Vector3 r = cameraRight * (p.size * 0.5f), u = cameraUp * (p.size * 0.5f);
        const Color c{p.color.r * m.color.r, p.color.g * m.color.g, p.color.b * m.color.b,
                      p.color.a * m.color.a};
        const Vector3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            spriteVertices.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
        ++stats.particles;
    }
    AddSpriteBatch(m, first, box.center);
}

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
    const size_t segments = lr.loop ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vector3 a = at(i), b = at((i + 1) % pts.size());
        // A flat band facing the camera across the segment.
        Vector3 side = Vector3::Cross(b - a, cameraPos - (a + b) * 0.5f).normalized() * (lr.width * 0.5f);
        if (side == Vector3::zero()) continue;
        const Vector3 q[4] = {a - side, b - side, b + side, a + side};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            spriteVertices.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
        ++stats.lineSegments;
    }
    const size_t before = spriteItems.size();
    AddSpriteBatch(m, first, box.center);
    if (spriteItems.size() > before) spriteItems.back().round = false;
}

void SceneRenderer::Impl::BuildItems(World& world, const Frustum& frustum) {
    opaque.clear();
    blendedMeshes.clear();
    spriteItems.clear();
    blended.clear();
    spriteVertices.clear();

    bonePool.clear();
    for (const MeshCandidate& c : meshCandidates) {
        const Bounds& b = c.meshData->bounds;
        const bool skinned = c.skinned && c.meshData->skin;
        Mat4 model = c.model;
        if (skinned) {
            // The skin's space is the skeleton root's; posed limbs may leave the rest bounds a little.
            const Transform& root = *c.skinned->skeletonRoot();
            model = Mat4::Trs(root.position(), root.rotation(), root.lossyScale());
        }
        Box box = TransformBox(model, b.center, b.size * (skinned ? 0.75f : 0.5f));
        if (!frustum.Intersects(box)) {
            ++stats.culled;
            continue;
        }
        const GpuMesh* gpu = meshes.Get(*c.mesh);
        if (!gpu) continue;
        uint32_t boneOffset = 0;
        uint16_t boneCount = 0;
        if (skinned && gpu->skinned()) {
            const auto& bones = c.skinned->bones();
            const MeshSkin& skin = *c.meshData->skin;
            if (!bones.empty() && bones.size() <= static_cast<size_t>(kMaxSkinBones)) {
                boneOffset = static_cast<uint32_t>(bonePool.size());
                boneCount = static_cast<uint16_t>(bones.size());
                for (size_t i = 0; i < bones.size(); ++i) {
                    // A missing bone holds its part of the mesh in the rest pose.
                    Mat4 world = model;
                    if (const Transform* t = bones[i].Get()) {
                        world = Mat4::Trs(t->position(), t->rotation(), t->lossyScale());
                        Mat4 ibm;
                        std::copy(skin.inverseBind[i].begin(), skin.inverseBind[i].end(), ibm.m);
                        world = world * ibm;
                    }
                    bonePool.insert(bonePool.end(), world.m, world.m + 16);
                }
                ++stats.skinned;
            }
        }
        const float depth = Vector3::Dot(box.center - cameraPos, cameraForward);
        const bool mirrored = model.Determinant3() < 0;
        const size_t count = std::max<size_t>(c.renderer->materials.size(), 1);
        for (size_t i = 0; i < count; ++i) {
            const Material& m = c.renderer->materials.empty() ? DefaultMaterial() : c.renderer->materials[i];
            Look look = LookOf(m);
            if (!look.known) Warn(world, m, *c.renderer);
            float progress = 0;  // how much of the surface is gone
            if (look.variant == SurfaceVariant::Dissolve) {
                // "_Progress" is how much of the body is left: 1 whole, 0 gone.
                progress = m.HasProperty("_Progress") ? 1 - m.GetFloat("_Progress") : 0;
                if (progress >= 1) continue;  // wholly dissolved
                // Nothing gone yet: the plain program keeps the early depth test.
                if (progress <= 0) look.variant = SurfaceVariant::Lit;
            }
            MeshItem item{model,    gpu, &m, box,        depth,     progress,  look,
                          mirrored, 0,   {}, boneOffset, boneCount, c.meshData};
            if (look.variant != SurfaceVariant::Unlit) PickLights(item);
            if (look.blend == Blend::Opaque) {
                opaque.push_back(item);
            } else {
                blended.push_back({depth, false, static_cast<uint32_t>(blendedMeshes.size())});
                blendedMeshes.push_back(item);
            }
        }
    }
    for (ParticleSystem* ps : particleCandidates) AddParticles(*ps, frustum);
    for (const LineCandidate& lc : lineCandidates) AddLine(lc, frustum);

    opaqueOrder.clear();
    for (uint32_t i = 0; i < opaque.size(); ++i) opaqueOrder.push_back({opaque[i].depth, false, i});
    std::sort(opaqueOrder.begin(), opaqueOrder.end(),
              [](const BlendedRef& a, const BlendedRef& b) { return a.depth < b.depth; });
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedRef& a, const BlendedRef& b) { return a.depth > b.depth; });
}

void SceneRenderer::Impl::SetFrameUniforms(const SurfaceProgram& p, bool withLights) {
    p.program.Use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    glUniform4fv(p.fog, 1, fog);
    if (!withLights) return;
    glUniform3f(p.ambient, ambient.x, ambient.y, ambient.z);
    glUniform1i(p.dirCount, dirCount);
    if (dirCount > 0) {
        glUniform3fv(p.dirDirection, dirCount, dirDirection);
        glUniform3fv(p.dirColor, dirCount, dirColor);
    }
    glUniform1i(p.pointCount, 0);
}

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

void SceneRenderer::Impl::DrawMesh(const MeshItem& item) {
    const bool skinned = item.boneCount > 0;
    const SurfaceProgram& p = item.look.variant == SurfaceVariant::Lit ? (skinned ? litSkinned : lit)
                              : item.look.variant == SurfaceVariant::Dissolve
                                  ? (skinned ? dissolveSkinned : dissolve)
                                  : (skinned ? unlitSkinned : unlit);
    if (spriteMode) {
        glEnable(GL_CULL_FACE);
        spriteMode = false;
    }
    if (current != &p) {
        p.program.Use();
        current = &p;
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
    glUniform1i(p.fogToBlack, item.look.blend == Blend::Additive);
    if (item.look.variant != SurfaceVariant::Unlit) {
        const Mat3 n = Mat3::NormalMatrix(item.model);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n.m);
        glUniform3fv(p.specular, 1, item.look.specular);
        if (item.look.variant == SurfaceVariant::Dissolve) glUniform1f(p.progress, item.progress);
        if (item.lightCount != lightSetCount ||
            !std::equal(item.lights.begin(), item.lights.begin() + item.lightCount, lightSet.begin())) {
            float pos[kMaxPointLights * 4], col[kMaxPointLights * 3], spot[kMaxPointLights * 4];
            for (int i = 0; i < item.lightCount; ++i) {
                const PointLightData& l = pointLights[item.lights[i]];
                pos[i * 4 + 0] = l.position.x;
                pos[i * 4 + 1] = l.position.y;
                pos[i * 4 + 2] = l.position.z;
                pos[i * 4 + 3] = 1.0f / (l.range * l.range);
                col[i * 3 + 0] = l.color.x;
                col[i * 3 + 1] = l.color.y;
                col[i * 3 + 2] = l.color.z;
                spot[i * 4 + 0] = l.spotDirection.x;
                spot[i * 4 + 1] = l.spotDirection.y;
                spot[i * 4 + 2] = l.spotDirection.z;
                spot[i * 4 + 3] = l.spotCos;
            }
            glUniform1i(p.pointCount, item.lightCount);
            if (item.lightCount > 0) {
                glUniform4fv(p.pointPosition, item.lightCount, pos);
                glUniform3fv(p.pointColor, item.lightCount, col);
                glUniform4fv(p.pointSpot, item.lightCount, spot);
            }
            lightSetCount = item.lightCount;
            lightSet = item.lights;
        }
    }
    const GLuint tex = m.mainTexture ? textures.Get(m.mainTexture.shared())
                       : meshPicture ? textures.Get(md->baseColorTexture)
                                     : textures.White();
    if (tex != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture = tex;
    }
    const bool cw = !item.mirrored;
    if (cw != frontCw) {
        glFrontFace(cw ? GL_CW : GL_CCW);
        frontCw = cw;
    }
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.meshDraws;
}

void SceneRenderer::Impl::DrawSprites(const SpriteItem& s) {
    if (!spriteMode) {
        sprites.program.Use();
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

void SceneRenderer::Impl::Draw(World& world, int width, int height) {
    stats = {};
    meshes.ReleaseUnused();
    Collect(world);

    Color sky = settings ? settings->skyColor : mainCamera ? mainCamera->backgroundColor : Color::black();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glClearColor(sky.r, sky.g, sky.b, sky.a);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mainCamera || width <= 0 || height <= 0) return;

    // The view.
    const Transform& ct = mainCamera->transform();
    cameraPos = ct.position();
    const Quaternion rot = ct.rotation().normalized();
    cameraForward = rot * Vector3::forward();
    cameraRight = rot * Vector3::right();
    cameraUp = rot * Vector3::up();
    float nearPlane = mainCamera->nearClipPlane, farPlane = mainCamera->farClipPlane;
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
    for (const LightCandidate& lc : lightCandidates) {
        const Light& l = *lc.light;
        const Vector3 col{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        const Vector3 forward = Vector3{lc.model.m[8], lc.model.m[9], lc.model.m[10]}.normalized();
        if (l.type == LightType::Directional) {
            if (dirCount == kMaxDirectionalLights) continue;
            const Vector3 toLight = -forward;
            for (int k = 0; k < 3; ++k) {
                dirDirection[dirCount * 3 + k] = k == 0 ? toLight.x : k == 1 ? toLight.y : toLight.z;
                dirColor[dirCount * 3 + k] = k == 0 ? col.x : k == 1 ? col.y : col.z;
            }
            ++dirCount;
        } else if (l.range > 0) {
            const float spotCos =
                l.type == LightType::Spot
                    ? std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                    : -2.0f;
            pointLights.push_back(
                {lc.model.Translation(), l.range, col, std::max({col.x, col.y, col.z}), forward, spotCos});
        }
    }

    BuildItems(world, frustum);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    frontCw = true;
    glDisable(GL_BLEND);
    blendState = Blend::Opaque;
    glActiveTexture(GL_TEXTURE0);
    boundTexture = 0;
    SetFrameUniforms(lit, true);
    SetFrameUniforms(dissolve, true);
    SetFrameUniforms(unlit, false);
    SetFrameUniforms(litSkinned, true);
    SetFrameUniforms(dissolveSkinned, true);
    SetFrameUniforms(unlitSkinned, false);
    current = nullptr;
    spriteMode = false;
    lightSetCount = -1;

    for (const BlendedRef& ref : opaqueOrder) DrawMesh(opaque[ref.index]);

    if (!spriteVertices.empty()) {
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
    for (const BlendedRef& ref : blended) {
        if (ref.sprite)
            DrawSprites(spriteItems[ref.index]);
        else
            DrawMesh(blendedMeshes[ref.index]);
    }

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

const SceneRenderer::FrameStats& SceneRenderer::lastFrame() const {
    return impl_->stats;
}

size_t SceneRenderer::uploadedMeshes() const {
    return impl_->meshes.size();
}

}  // namespace ss::gl
