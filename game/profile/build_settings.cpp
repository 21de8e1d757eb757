/*
 * Reads single values from the platform's settings and opens web links through the same service.
 * String and Bool both go through Find, which looks up service and key afresh on each call and
 * logs whichever is absent. The caller then gets an empty string or false and can carry on.
 */
#include "game/profile/build_settings.h"

#include "engine/core/world.h"
#include "engine/platform/application.h"

namespace ss::build_settings {

namespace {
// The settings if the key is there; otherwise the fault is logged against `who`.
const Settings* Find(World& world, std::string_view key, std::string_view who) {
    auto* app = world.GetService<Application>();
    if (!app) {
        world.log().Error(std::string(who) +
                          ": no platform Application service; the build settings are not read");
        return nullptr;
    }
    const Settings& settings = app->settings();
    if (!settings.HasKey(key)) {
        world.log().ContentError(who,
                                 settings.file() + ": the setting \"" + std::string(key) + "\" is missing");
        return nullptr;
    }
    return &settings;
}
}  // namespace

std::string String(World& world, std::string_view key, std::string_view who) {
    const Settings* s = Find(world, key, who);
    return s ? s->GetString(key) : std::string();
}

bool Bool(World& world, std::string_view key, std::string_view who) {
    const Settings* s = Find(world, key, who);
    // False can mean a missing key as well as a stored false; only the log tells them apart.
    return s && s->GetBool(key);
}

bool OpenLink(World& world, const std::string& url, std::string_view who) {
    // An empty url is what String returns for a missing link setting, as when ConsentScript passes
    // its links on.
    if (url.empty()) {
        world.log().ContentError(who, "no web link to open");
        return false;
    }
    auto* app = world.GetService<Application>();
    if (!app) {
        world.log().Error(std::string(who) + ": no platform Application service; " + url + " is not opened");
        return false;
    }
    return app->OpenURL(url);
}

}  // namespace ss::build_settings
