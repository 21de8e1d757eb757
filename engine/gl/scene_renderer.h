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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ss::gl
