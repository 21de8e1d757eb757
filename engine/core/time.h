#pragma once
#include <cstdint>

namespace ss {

// The world's clocks. `time` and `deltaTime` are scaled by `timeScale`; the unscaled ones are not.
struct Time {
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;  // a stall never owes more physics than this
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace ss
