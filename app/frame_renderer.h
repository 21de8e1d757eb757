#pragma once
// One drawn frame of the game: the 3D view, then the UI over it, with the texture cache both share.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/gl/gl_textures.h"
#include "engine/gl/scene_renderer.h"
#include "engine/gl/ui_renderer.h"

namespace ss {

class World;

class FrameRenderer {
public:
    // Needs a current OpenGL 3.3 core context. Throws gl::GlError (a shader, or the font file).
    explicit FrameRenderer(const std::filesystem::path& fontFile);

    // Draws the world into the bound framebuffer at width × height: the 3D view, then the UI.
    void Draw(World& world, int width, int height);
    // The two halves on their own (the benchmark times them apart).
    void DrawScene(World& world, int width, int height) { scene_.Draw(world, width, height); }
    void DrawUi(World& world, int width, int height) { ui_.Draw(world, width, height); }
    gl::SceneRenderer& scene() { return scene_; }

    // The bound read framebuffer as RGBA rows from the top, opaque (a window's alpha means nothing
    // in a picture).
    static std::vector<uint8_t> Capture(int width, int height);
    // Captures and writes a PNG; false when the file cannot be written.
    static bool SavePng(const std::filesystem::path& file, int width, int height);

private:
    gl::GlTextureCache textures_;  // before the renderers, which hold on to it
    gl::SceneRenderer scene_;
    gl::UiRenderer ui_;
};

}  // namespace ss
