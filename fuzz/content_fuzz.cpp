// The content loader: any bytes as a scene file and as a prefab file either load or fail with a
// ContentError; nothing else may escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/assets.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/scene.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept to the end of the process: destroyed at exit it would outlive the thread's list of worlds.
    static ss::World* world = ss::fuzz::MakeWorld().release();
    std::string text(reinterpret_cast<const char*>(data), size);
    ss::Json doc;
    try {
        doc = ss::AssetDatabase::ParseJson(text, "scenes/Fuzz.json");
    } catch (const ss::ContentError&) {
        return 0;
    }
    ss::World::Scope scope(*world);
    // As a scene file, and as a prefab file's root object (the same builder, seen from a scene, so
    // nothing stays behind in the world's asset scene).
    for (const ss::Json& scene : {doc, ss::Json{{"objects", ss::Json::array({doc})}}}) {
        try {
            auto built = ss::ContentLoader(*world).BuildScene(scene, "scenes/Fuzz.json", "Fuzz");
            world->DiscardStagingScene(std::move(built));
        } catch (const ss::ContentError&) {
        }
    }
    return 0;
}
