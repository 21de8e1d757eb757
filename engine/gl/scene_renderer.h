#pragma once
#include <memory>

#include "engine/gl/gl_textures.h"

namespace ss {
class World;
}

namespace ss::gl {

// Draws the 3D scene as the world's main camera sees it: meshes with their materials and the
// lights, particle systems as billboards, line renderers, the environment's sky and fog.
// Needs a current OpenGL 3.3 core context; draws into the bound framebuffer.
class SceneRenderer {
public:
    explicit SceneRenderer(GlTextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears colour and depth to the sky and draws a width × height view (the viewport is set).
    // Without a main camera it only clears.
    void Draw(World& world, int width, int height);

    // The sun's shadows (on by default; a scene's RenderSettings can also switch them off).
    void SetShadows(bool on);

    // What the last Draw did, for tests and benchmarks.
    struct FrameStats {
        int meshDraws = 0;     // mesh draw calls (one per visible renderer and material)
        int culled = 0;        // renderers outside the view
        int particles = 0;     // billboards drawn
        int lineSegments = 0;  // ribbon segments drawn
        int skinned = 0;       // skinned renderers posed by their bones
        int shadowDraws = 0;   // meshes drawn into the sun's shadow map
        int shadowKept = 0;    // still casters in the map's kept layer (drawn once, not each frame)
    };
    const FrameStats& lastFrame() const;
    // Mesh assets with GL buffers (released once an asset is gone).
    size_t uploadedMeshes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ss::gl
