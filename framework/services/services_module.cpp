/*
 * Gives a world its ad and analytics services, each only if absent, and sends the records of both
 * to one file.
 */
#include "framework/services/services_module.h"

#include <memory>

#include "engine/core/world.h"
#include "framework/services/ads_service.h"
#include "framework/services/analytics_service.h"

namespace ss {

void InstallFrameworkServices(World& world) {
    // No component types of our own: the game's AdsManager wraps these.
    if (!world.GetService<AdsService>()) world.AddService(std::make_unique<AdsService>(world));
    if (!world.GetService<AnalyticsService>()) world.AddService(std::make_unique<AnalyticsService>(world));
}

bool SetServiceEventsFile(World& world, const std::filesystem::path& path) {
    // Starts true, so a service that is not installed does not count as a failure.
    bool ok = true;
    if (auto* ads = world.GetService<AdsService>()) ok = ads->SetEventsFile(path) && ok;
    // The call stands before `&& ok`, so this service gets its file even when the first one
    // failed.
    if (auto* analytics = world.GetService<AnalyticsService>()) ok = analytics->SetEventsFile(path) && ok;
    return ok;
}

}  // namespace ss
