/*
 * Draws a frame as the scene and then the UI, and reads the bound framebuffer back as pixels or a
 * PNG.
 */
#include "app/frame_renderer.h"

#include "engine/gl/gl_framebuffer.h"

namespace ss {

FrameRenderer::FrameRenderer(const std::filesystem::path& fontFile)
    : scene_(textures_), ui_(textures_, fontFile) {}

void FrameRenderer::Draw(World& world, int width, int height) {
    scene_.Draw(world, width, height);
    ui_.Draw(world, width, height);
}

std::vector<uint8_t> FrameRenderer::Capture(int width, int height) {
    std::vector<uint8_t> pixels = gl::ReadPixels(width, height);
    // Byte 3 of each four-byte pixel is its alpha, hence the start and the stride.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool FrameRenderer::SavePng(const std::filesystem::path& file, int width, int height) {
    return gl::WritePng(file, width, height, Capture(width, height));
}

}  // namespace ss
