#include "app/validate.h"

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/content_loader.h"
#include "engine/scene/scene_manager.h"

namespace ss {

void ContentValidator::AddRule(std::string name, ContentRule rule) { rules_.emplace_back(std::move(name), std::move(rule)); }

std::vector<ValidationProblem> ContentValidator::Run(World& world) const {
    std::vector<ValidationProblem> problems;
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
