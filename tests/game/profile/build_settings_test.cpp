/*
 * Reads the settings from the real content folder and checks the form of the signature and of each
 * link, then that no read logged an error.
 */
#include "game/profile/build_settings.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/platform/platform_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// The settings file that ships with the build holds every setting the game reads, well formed.
TEST(BuildSettingsTest, TheShippedSettingsAreCompleteAndWellFormed) {
    World world;
    test::LogCapture log(world.log());
    InstallPlatform(world);
    world.assets().SetContentRoot(SS_CONTENT_DIR);

    std::string signature = build_settings::String(world, settings_keys::adSignature, "test");
    EXPECT_TRUE(std::regex_match(signature, std::regex("[0-9a-f]{32}")));
    // The value is dropped because either one will do; a missing key or a wrong type shows up in
    // the log check at the end.
    build_settings::Bool(world, settings_keys::devMode, "test");
    const std::pair<const char*, const char*> links[] = {
        {settings_keys::privacyPolicyLink, "^https://"},
        {settings_keys::termsLink, "^https://"},
        {settings_keys::rateUsLink, "^https://[^/]+/store/apps/details\\?id=[^&]+$"},
        {settings_keys::moreGamesLink, "^https://[^/]+/store/apps/dev\\?id=[^&]+$"},
    };
    // The first two patterns fix only how a link starts, while the store patterns run to the end
    // and allow no further parameter after the id.
    for (const auto& [key, pattern] : links)
        EXPECT_TRUE(std::regex_search(build_settings::String(world, key, "test"), std::regex(pattern)))
            << key;
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
}  // namespace ss
