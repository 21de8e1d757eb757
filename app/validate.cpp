#include "app/validate.h"

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/profile/build_settings.h"
#include "engine/scene/assets.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/scene_manager.h"

namespace ss {

namespace {
constexpr const char* kSettingsFile = "settings.json";

bool IsSignature(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

std::vector<ValidationProblem> CheckSettingsFile(World& world) {
    std::vector<ValidationProblem> problems;
    Json doc;
    try {
        doc = world.assets().ReadJson(kSettingsFile, /*quoteText=*/false);
    } catch (const ContentError& e) {
        std::string what = e.what();
        if (what.rfind(std::string(kSettingsFile) + ": ", 0) == 0) what = what.substr(std::string(kSettingsFile).size() + 2);
        problems.push_back({kSettingsFile, "", what});
        return problems;
    }
    if (!doc.is_object()) {
        problems.push_back({kSettingsFile, "", "expected a JSON object of settings"});
        return problems;
    }
    auto check = [&](const char* key, bool (Json::*isKind)() const noexcept, const char* kind,
                     const std::function<const char*(const Json&)>& more = nullptr) {
        auto it = doc.find(key);
        if (it == doc.end()) {
            problems.push_back({kSettingsFile, key, "missing"});
        } else if (!((*it).*isKind)()) {
            problems.push_back({kSettingsFile, key, std::string("expected ") + kind + ", got " + JsonTypeName(*it)});
        } else if (more) {
            if (const char* why = more(*it)) problems.push_back({kSettingsFile, key, why});
        }
    };
    namespace k = settings_keys;
    check(k::adSignature, &Json::is_string, "a string", [](const Json& v) -> const char* {
        return IsSignature(v.get<std::string>()) ? nullptr : "expected 32 lowercase hexadecimal characters";
    });
    check(k::devMode, &Json::is_boolean, "true or false");
    for (const char* key : {k::privacyPolicyLink, k::termsLink, k::rateUsLink, k::moreGamesLink})
        check(key, &Json::is_string, "a string", [](const Json& v) -> const char* {
            return Application::IsWebLink(v.get<std::string>()) ? nullptr : "expected an http or https link";
        });
    return problems;
}

void ContentValidator::AddRule(std::string name, ContentRule rule) { rules_.emplace_back(std::move(name), std::move(rule)); }

std::vector<ValidationProblem> ContentValidator::Run(World& world) const {
    std::vector<ValidationProblem> problems = CheckSettingsFile(world);
    for (const std::string& name : world.sceneManager().buildScenes()) {
        std::string file = "scenes/" + name + ".json";
        std::unique_ptr<Scene> scene;
        try {
            scene = ContentLoader(world).LoadScene(file, name);
        } catch (const ContentError& e) {
            // The loader's message already begins with the file it failed in.
            std::string what = e.what();
            if (what.rfind(file + ": ", 0) == 0) what = what.substr(file.size() + 2);
            problems.push_back({file, "", what});
            continue;
        }
        for (const auto& [ruleName, rule] : rules_) {
            try {
                rule(world, *scene, problems);
            } catch (const std::exception& e) {
                problems.push_back({file, "", "rule " + ruleName + " failed: " + e.what()});
            }
        }
        for (auto& p : problems)
            if (p.file.empty()) p.file = file;
        world.DiscardStagingScene(std::move(scene));
    }
    return problems;
}

}  // namespace ss
