#include "app/driver_render_ops.h"

#include "app/driver.h"

namespace ss {

void AddRenderOps(Driver& driver, ScreenshotFn screenshot) {
    driver.AddOp("screenshot", [screenshot = std::move(screenshot)](const Json& c) {
        auto file = c.find("file");
        if (file == c.end() || !file->is_string() || file->get<std::string>().empty())
            throw DriverError("\"file\" must be a file name");
        if (!screenshot)
            throw DriverError("screenshot needs a window: run with a display and without --headless");
        const std::string name = file->get<std::string>();
        if (!screenshot(name)) throw DriverError("cannot write the screenshot " + name);
        return Json(nullptr);
    });
}

}  // namespace ss
