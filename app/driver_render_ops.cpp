// The driver's picture op: {"op": "screenshot", "file": F} saves what the window shows as PNG.
#include <string>

#include "app/driver.h"
#include "app/driver_ops.h"

namespace ss {

Json ScreenshotOp(Driver& d, const Json& c) {
    auto file = c.find("file");
    if (file == c.end() || !file->is_string() || file->get<std::string>().empty())
        throw DriverError("\"file\" must be a file name");
    if (!d.screenshot())
        throw DriverError("screenshot needs a window: run with a display and without --headless");
    const std::string name = file->get<std::string>();
    if (!d.screenshot()(name)) throw DriverError("cannot write the screenshot " + name);
    return Json(nullptr);
}

}  // namespace ss
