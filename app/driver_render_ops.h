#pragma once
// The driver's picture operations: {"op": "screenshot", "file": F} saves what the window shows as PNG.
#include <filesystem>
#include <functional>

namespace ss {

class Driver;

// Draws the current frame and writes it to the file; false when the file cannot be written.
using ScreenshotFn = std::function<bool(const std::filesystem::path& file)>;

// Without a window (`screenshot` empty) the operation replies with an error saying so.
void AddRenderOps(Driver& driver, ScreenshotFn screenshot);

}  // namespace ss
