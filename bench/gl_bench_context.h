#pragma once
// For the rendering benchmarks: a hidden window's GL 3.3 core context with an off-screen target of
// the frame's size bound. Needs a display (scripts/bench uses Xvfb without one).
#include <memory>
#include <string>

#include "app/window_app.h"
#include "engine/gl/gl_framebuffer.h"

namespace ss {

class GlBenchContext {
public:
    GlBenchContext(int width, int height) {
        window_ = GameWindow::Open({width, height, false, /*hidden*/ true}, error_);
        if (window_) target_ = std::make_unique<gl::GlOffscreenTarget>(width, height);
    }
    // Empty when the context is there.
    const std::string& error() const { return error_; }

private:
    std::string error_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<gl::GlOffscreenTarget> target_;  // declared after the window: it goes first
};

}  // namespace ss
