/*
 * Sets up each test from an empty temporary folder: the constructor installs the modules, points
 * the assets at the folder and writes default settings. A test then calls Build to write its
 * scenes and Open to enter one, and reads the outcome through the service accessors.
 */
#pragma once
// A world with the engine, the service stand-ins and the profile components installed, and a
// content folder of its own so that scenes load by name as in the game.
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_module.h"
#include "engine/platform/application.h"
#include "framework/services/ads_service.h"
#include "framework/services/analytics_service.h"
#include "framework/services/services_module.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test {

// Has the 32 hex digits of a real signature, and is distinctive enough to search for in logs and
// files.
inline constexpr const char* kTestSignature = "5a5a5a5a0b0b0b0b1c1c1c1c2d2d2d2d";

class GameWorldFixture : public WorldFixture {
protected:
    GameWorldFixture() {
        InstallEngine(world());
        // Links are recorded and no browser is started. app() dereferences the service, so it has
        // to exist by now.
        app().SetUrlOpener(Application::RecordOnlyOpener());
        InstallFrameworkServices(world());
        InstallProfileAndServices(world());
        world().assets().SetContentRoot(content.path());
        WriteSettings(R"({"adSignature": ")" + std::string(kTestSignature) + R"(", "devMode": true,
            "privacyPolicyLink": "https://example.org/privacy", "termsLink": "https://example.org/terms",
            "rateUsLink": "https://example.org/rate", "moreGamesLink": "https://example.org/more"})");
    }
    void WriteSettings(const std::string& json) { content.Write("settings.json", json); }
    // Writes the scenes and makes them the build, in this order.
    void Build(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::string list;
        for (const auto& [name, json] : scenes) {
            content.Write("scenes/" + name + ".json", json);
            // Scenes named Consent and Splash give "Consent", "Splash" in the list. The order
            // matters because a scene can name its successor by index.
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        }
        content.Write("build.json", "{\"scenes\": [" + list + "]}");
        world().sceneManager().LoadBuildSettings();
    }
    void Open(std::string_view name) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(world().sceneManager().LoadSceneNow(name)) << ::testing::PrintToString(logs().Errors());
    }
    std::string Active() { return world().sceneManager().activeSceneName(); }
    Application& app() { return *world().GetService<Application>(); }
    AdsService& ads() { return *world().GetService<AdsService>(); }
    AnalyticsService& analytics() { return *world().GetService<AnalyticsService>(); }
    std::vector<std::string> AdCalls() {
        std::vector<std::string> out;
        for (const ServiceCall& c : ads().calls()) out.emplace_back(c.call());
        return out;
    }
    std::vector<std::string> ProgressionTexts() {
        std::vector<std::string> out;
        for (const auto& e : analytics().progressionEvents()) out.push_back(e.text);
        return out;
    }

    // As a member it exists before the constructor body uses its path, and it lasts for the whole
    // test.
    TempDir content;
};

}  // namespace ss::test
