/*
 * Creates an off-screen render target and carries its pixels from GL to a PNG file. Drawing goes
 * to whichever target was bound last; ReadPixels() copies from the bound framebuffer and turns the
 * rows top first, the order WritePng() expects. Both attachments are renderbuffers, so the picture
 * is read back and not sampled as a texture.
 */
#include "engine/gl/gl_framebuffer.h"

#include <algorithm>

#include "engine/gl/gl_program.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace ss::gl {

GlOffscreenTarget::GlOffscreenTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw GlError("the off-screen framebuffer is incomplete");
    // The new target stays bound, so drawing can start without another Bind().
    Bind();
}

// Leaves the default framebuffer bound, whichever one was bound before.
GlOffscreenTarget::~GlOffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depthStencil_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void GlOffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport is context state, not part of the framebuffer, so it has to be set on each
    // switch.
    glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> ReadPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads from the bottom row up.
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps rows in place from both ends. With height 5, row 0 trades with 4 and 1 with 3, while
    // the middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                         pixels.begin() + (height - 1 - y) * row);
    return pixels;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // Keeps the encoder from reading past a short buffer; surplus bytes are ignored.
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace ss::gl
