// The content rule "menu-offer": what the menu offers against what the level scenes hold.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/content_rule.h"
#include "engine/ui/text.h"
#include "game/armoury/armoury_rule.h"
#include "game/armoury/inventory_manager.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/menu_rules.h"
#include "game/level/levels_rule.h"
#include "game/player/player_rule.h"
#include "game/player/swtiching_weapons_script.h"

namespace ss {

namespace {

// Works in two phases, because the menu and the levels are in different scenes: Check only
// collects from each scene, and Finish compares once the collecting is done. The order in which
// scenes arrive therefore does not matter.
class MenuOfferRule : public ContentRule {
public:
    // Drops what an earlier run collected; otherwise a scene that has since been removed would
    // still be compared.
    void Begin() override {
        menu_ = Menu{};
        envs_.clear();
    }

    void Check(World&, const Scene& scene, ValidationProblems&) override {
        if (!ComponentsIn<MainMenuManager>(scene).empty()) {
            // Filled as a local and moved into place at the end, so a second menu scene replaces
            // the first as a whole and does not add its buttons to the earlier lists.
            Menu menu;
            menu.present = true;
            menu.file = scene.file;
            for (LevelSelectionScript* ls : ComponentsIn<LevelSelectionScript>(scene))
                menu.levelButtons = static_cast<int>(ls->btnLevels.size());
            for (InventoryManager* im : ComponentsIn<InventoryManager>(scene)) {
                for (const auto& ref : im->weaponButtons)
                    if (const Text* name = LoadoutLabel(ref.Get()))
                        menu.loadout.emplace_back(name->text, ref.Get()->path());
                for (const auto& ref : im->freeWeaponButtons)
                    if (const Text* name = LoadoutLabel(ref.Get()))
                        menu.freeLoadout.emplace_back(name->text, ref.Get()->path());
            }
            menu_ = std::move(menu);
        }
        if (IsLevelScene(scene)) {
            // Keyed by file, so checking a scene again overwrites its entry and does not add a
            // second one.
            Environment& env = envs_[scene.file];
            env.weapons = PlayerWeaponNames(scene);
            // The loop below assigns only if the scene has a weapon switcher. Without this, names
            // from an earlier check of the same file would remain.
            env.weaponsID.clear();
            for (SwtichingWeaponsScript* s : ComponentsIn<SwtichingWeaponsScript>(scene))
                env.weaponsID = s->weaponsID;
            env.levels = LevelCount(scene);
        }
    }

    void Finish(World&, ValidationProblems& problems) override {
        // With no menu there is nothing to compare. Going on would count zero level buttons and
        // blame each level scene that has levels.
        if (!menu_.present) {
            problems.push_back({"scenes/MainMenu.json", "", "the menu scene has no MainMenuManager"});
            return;
        }
        // Only a shortage is a problem: 20 levels against 18 buttons is reported, 18 levels
        // against 20 buttons is not.
        for (const auto& [file, env] : envs_)
            if (env.levels > menu_.levelButtons)
                problems.push_back({menu_.file, "",
                                    "the level selection offers " + std::to_string(menu_.levelButtons) +
                                        " levels but " + file + " has " + std::to_string(env.levels)});
        for (const auto& [file, env] : envs_) {
            for (size_t id = 0; id < menu_.loadout.size(); ++id) {
                const auto& [name, where] = menu_.loadout[id];
                // A button gets at most one problem per level scene: an unknown name is reported
                // first, and only a known one is compared by id. If weaponsID is A, B, C and the
                // button of id 1 says C, the weapon exists but B was expected, so it is reported.
                // Ids past the end of weaponsID are not compared.
                if (!env.weapons.count(name))
                    problems.push_back({menu_.file, where,
                                        "the loadout button names " + Quoted(name) +
                                            ", which is not a weapon object of the player in " + file});
                else if (id < env.weaponsID.size() && env.weaponsID[id] != name)
                    problems.push_back({menu_.file, where,
                                        "the loadout button of weapon id " + std::to_string(id) + " names " +
                                            Quoted(name) + " but " + file + " has " +
                                            Quoted(env.weaponsID[id]) + " in weaponsID"});
            }
            // These weapons have no id, so only their presence among the player's weapons can be
            // checked.
            for (const auto& [name, where] : menu_.freeLoadout)
                if (!env.weapons.count(name))
                    problems.push_back({menu_.file, where,
                                        "the loadout button names " + Quoted(name) +
                                            ", which is not a weapon object of the player in " + file});
        }
    }

private:
    struct Menu {
        bool present = false;
        std::string file;
        int levelButtons = 0;
        std::vector<std::pair<std::string, std::string>>
            loadout;  // in-level name and button path, by weapon id
        std::vector<std::pair<std::string, std::string>> freeLoadout;  // the same for the weapons with no id
    };
    struct Environment {
        std::set<std::string> weapons;       // the player's weapon objects
        std::vector<std::string> weaponsID;  // the weapon switcher's names by id
        int levels = 0;
    };
    Menu menu_;
    std::map<std::string, Environment> envs_;  // by scene file
};

}  // namespace

void AddMenuOfferRule(World& world) {
    // Registered as an object, unlike the "menu" rule's plain function, because it has to keep
    // what it found from one scene to the next.
    AddContentRule(world, "menu-offer", std::make_unique<MenuOfferRule>());
}

}  // namespace ss
