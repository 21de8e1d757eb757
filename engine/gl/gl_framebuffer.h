#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ss::gl {

// An off-screen colour + depth/stencil target, for tests and screenshots without a visible window.
class GlOffscreenTarget {
public:
    GlOffscreenTarget(int width, int height);
    ~GlOffscreenTarget();
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;

    void Bind() const;  // as the draw and read framebuffer, with the viewport set to its size
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0, depthStencil_ = 0;
};

// The bound read framebuffer's pixels: RGBA, 8 bits a channel, rows from the top.
std::vector<uint8_t> ReadPixels(int width, int height);

// Writes RGBA pixels (rows from the top) as a PNG file; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ss::gl
