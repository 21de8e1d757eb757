/*
 * Opens a hidden window for its GL context, adds an off-screen target and reads the pixels back
 * for rendering tests.
 */
#include "support/gl_test_context.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace ss::test {

bool GlRequired() {
    const char* v = std::getenv("SS_REQUIRE_GL");
    // Only the exact value "1" counts.
    return v && std::strcmp(v, "1") == 0;
}

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    window_ = GameWindow::Open({width, height, false, /*hidden*/ true}, reason_);
    if (!window_) {
        reason_ = "no OpenGL for the rendering tests: " + reason_;
        // target_ stays null here, which is how available() reports the failure.
        return;
    }
    target_ = std::make_unique<gl::GlOffscreenTarget>(width, height);
}

GlTestContext::~GlTestContext() = default;

std::vector<uint8_t> GlTestContext::Pixels() const {
    // A test may have bound another framebuffer since.
    target_->Bind();
    return gl::ReadPixels(width_, height_);
}

Color GlTestContext::At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    // Four bytes per pixel: with width 10, (3, 2) starts at byte 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace ss::test
