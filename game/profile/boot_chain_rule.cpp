/*
 * Checks that the scenes of the build form a working boot chain. Check looks at one scene at a
 * time and mostly just records build positions in boot_, because no single scene can show the
 * order. Finish compares the recorded positions and reports what does not fit. The calls must
 * therefore run Begin, then Check for the scenes, then Finish; Begin clears what an earlier run
 * recorded.
 */
#include "game/profile/boot_chain_rule.h"

#include <algorithm>

#include "engine/scene/content_rule.h"
#include "engine/scene/scene_manager.h"
#include "game/profile/consent_script.h"
#include "game/profile/gameplay_statistic.h"
#include "game/profile/start_next_scene.h"
#include "game/profile/user_stats_holder.h"

namespace ss {

namespace {

class BootChainRule : public ContentRule {
public:
    void Begin() override { boot_ = Facts{}; }

    void Check(World& world, const Scene& scene, ValidationProblems& problems) override {
        RuleReport report{problems};
        const int index = world.sceneManager().BuildIndexOf(scene.name);
        for (ConsentScript* c : ComponentsIn<ConsentScript>(scene)) {
            boot_.consentAt = index;
            boot_.consentNext = c->nextSceneIndex;
            // ConsentScript::Start takes child 0 as its dialog, so the object needs at least one
            // child.
            if (c->gameObject().children().empty()) report(*c, "the consent dialog must be the first child");
            for (UserStatsHolder* u : ComponentsIn<UserStatsHolder>(scene))
                boot_.recordInConsent = boot_.recordInConsent || (u->gameObject().tag == "MainDataHolder" &&
                                                                  !u->gameObject().parent());
        }
        if (!ComponentsIn<StartNextScene>(scene).empty()) boot_.splashAt = index;
        // Keeps the first position found, while the other positions are overwritten by a later
        // match.
        if (!ComponentsIn<GameplayStatistic>(scene).empty() && boot_.statisticsAt < 0)
            boot_.statisticsAt = index;
        if (scene.name == "MainMenu") boot_.menuAt = index;
    }

    void Finish(World& world, ValidationProblems& problems) override {
        const std::vector<std::string>& build = world.sceneManager().buildScenes();
        auto fail = [&](const std::string& file, const std::string& what) {
            problems.push_back({file, "", what});
        };
        // front() on an empty vector is undefined, so an empty build reports its problems with an
        // empty file name.
        const std::string first = build.empty() ? "" : "scenes/" + build.front() + ".json";
        if (boot_.consentAt != 0) fail(first, "the first scene of the build must hold the ConsentScript");
        if (!boot_.recordInConsent)
            fail(first,
                 "the consent scene must hold the carry-over record (UserStatsHolder on a root tagged "
                 "\"MainDataHolder\")");
        // Both values start at -1, so the comparison alone would pass with neither scene present
        // (-1 equals -1); the test for a missing splash closes that case.
        if (boot_.splashAt < 0 || boot_.consentNext != boot_.splashAt)
            fail(first,
                 "ConsentScript.nextSceneIndex must be the build position of the splash scene "
                 "(StartNextScene)");
        if (boot_.menuAt < 0) fail("build.json", "the build has no \"MainMenu\" scene");
        // Without a menu scene menuAt is -1 and position 0 would already count as too late, so the
        // order is compared only when the menu was found.
        if (boot_.statisticsAt < 0 || (boot_.menuAt >= 0 && boot_.statisticsAt > boot_.menuAt))
            fail(first,
                 "GameplayStatistic must be in a scene loaded before \"MainMenu\", so first-run defaults "
                 "exist");
        for (const char* scene : {"1_scifi1", "2_scifi2", "3_scifi3"})
            if (std::find(build.begin(), build.end(), scene) == build.end())
                fail("build.json", std::string("the build has no scene ") + Quoted(scene));
    }

private:
    struct Facts {
        int consentAt = -1, consentNext = -1, splashAt = -1, statisticsAt = -1, menuAt = -1;
        bool recordInConsent = false;
    };
    Facts boot_;
};

}  // namespace

void AddBootChainRule(World& world) {
    AddContentRule(world, "boot", std::make_unique<BootChainRule>());
}

}  // namespace ss
