#pragma once
// An OpenGL 3.3 core context for rendering tests, drawing into an off-screen target.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/window_app.h"
#include "engine/core/math.h"
#include "engine/gl/gl_framebuffer.h"

namespace ss::test {

// A hidden SDL window with a current GL 3.3 core context and an off-screen target of the given
// size bound. Needs a display (scripts/test runs the tests under Xvfb). Without one, `available()`
// is false and `SkipReason()` says why; with SS_REQUIRE_GL=1 in the environment that is a failure.
class GlTestContext {
public:
    GlTestContext(int width, int height);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool available() const { return target_ != nullptr; }
    const std::string& SkipReason() const { return reason_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The target's pixels, RGBA rows from the top.
    std::vector<uint8_t> Pixels() const;
    // The pixel at (x, y) from the top-left corner of the last Pixels() read, for messages.
    static Color At(const std::vector<uint8_t>& pixels, int width, int x, int y);

private:
    int width_, height_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<gl::GlOffscreenTarget> target_;  // declared after the window: it goes first
    std::string reason_;
};

// In a test body: skips the test (or fails it under SS_REQUIRE_GL=1) when there is no GL.
#define SS_REQUIRE_GL_CONTEXT(ctx)                                      \
    do {                                                                \
        if (!(ctx).available()) {                                       \
            if (::ss::test::GlRequired()) FAIL() << (ctx).SkipReason(); \
            GTEST_SKIP() << (ctx).SkipReason();                         \
        }                                                               \
    } while (0)

bool GlRequired();

}  // namespace ss::test
