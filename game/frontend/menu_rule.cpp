// The content rule "menu".
#include <string>

#include "engine/scene/content_rule.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/menu_rules.h"
#include "game/frontend/mm_sound_handler.h"

namespace ss {

namespace {

// Whether some button of the scene calls `method` with the int `arg`.
bool SomeButtonCalls(const Scene& scene, const std::string& method, int arg) {
    // The type test has to come before std::get, which throws when the variant holds something
    // else. A binding with the right method but no int argument does not count.
    for (Button* b : ComponentsIn<Button>(scene))
        for (const UiBinding& u : b->onClick)
            if (u.method == method && std::holds_alternative<int>(u.arg) && std::get<int>(u.arg) == arg)
                return true;
    return false;
}

// Judges one scene at a time and keeps nothing between calls. Scenes without a MainMenuManager are
// passed over, so level scenes are not asked for menu buttons.
void MenuRule(World&, const Scene& scene, ValidationProblems& problems) {
    RuleReport report{problems};
    auto menus = ComponentsIn<MainMenuManager>(scene);
    if (menus.empty()) return;
    if (menus.size() != 1) report(nullptr, "the menu scene needs exactly one MainMenuManager");
    for (int env = 1; env <= 3; ++env)
        if (!SomeButtonCalls(scene, "OnEnvSelection", env))
            report(nullptr, "no button calls MainMenuManager.OnEnvSelection with " + std::to_string(env));
    int levelButtons = 0;
    auto selections = ComponentsIn<LevelSelectionScript>(scene);
    if (selections.size() != 1) report(nullptr, "the menu scene needs exactly one LevelSelectionScript");
    for (LevelSelectionScript* ls : selections) {
        levelButtons = static_cast<int>(ls->btnLevels.size());
        if (ls->highLighter().size() != ls->btnLevels.size())
            report(*ls, "highLighter needs one mark per level button");
        // The count matches the four entries of LevelSelectionScript::kPageStarts, so a fifth page
        // means changing both.
        if (ls->screens.size() != 4) report(*ls, "screens needs the four pages");
        for (size_t i = 0; i < ls->btnLevels.size(); ++i) {
            const GameObject* b = ls->btnLevels[i].Get();
            // An unset entry is skipped here but still counts in levelButtons, so its level still
            // needs a button that calls GetClickLevelID.
            if (!b) continue;
            // The size test must precede the access to children()[1], which would otherwise read
            // past the end.
            if (!b->GetComponent<Button>() || b->children().size() < 2 ||
                !b->children()[1]->GetComponent<Text>())
                report(b,
                       "a level button needs a Button, its lock icon at child 0 and its number label at "
                       "child 1");
        }
    }
    // Entries count from 0 but levels from 1: 18 entries require calls with 1 to 18.
    for (int level = 1; level <= levelButtons; ++level)
        if (!SomeButtonCalls(scene, "GetClickLevelID", level))
            report(nullptr, "no button calls MainMenuManager.GetClickLevelID with " + std::to_string(level));
    for (MMSoundHandler* s : ComponentsIn<MMSoundHandler>(scene)) {
        // Five entries is the least that makes indexes 3 and 4 exist.
        if (s->clickClip.size() < 5)
            report(*s, "clickClip needs the buy sound at 3 and the armoury sound at 4");
        if (s->clips.size() < 3) report(*s, "clips needs the menu, level-selection and third music");
    }
}

}  // namespace

void AddMenuRule(World& world) {
    AddContentRule(world, "menu", MenuRule);
}

}  // namespace ss
