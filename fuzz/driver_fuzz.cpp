// The driver's line handling: every line of the input gets exactly one reply, and that reply is
// valid UTF-8 JSON of the form {"ok": ...}; no line may crash the session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh world per input keeps each run reproducible from its input alone.
    std::unique_ptr<ss::World> world = ss::fuzz::MakeWorld();
    world->sceneManager().LoadSceneNow(world->sceneManager().buildScenes().front());
    ss::Driver driver(*world, 1.0 / 60.0);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!input.empty() && !driver.quitRequested() && lines < 16) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        ++lines;
        std::string reply = driver.HandleLine(line);
        ss::Json parsed = ss::Json::parse(reply, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok") ||
            reply.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
