/*
 * Checks the string tables against each other, against texts set at run time and against the
 * labels of each scene. StringTableRule runs per scene: it loads the tables, reports on them with
 * the first build scene only, then walks the scene's objects and compares the menu's language
 * count with the number of tables. The first table stands for all in the text checks, because
 * CompareKeys reports where the others differ from it.
 */
#include "game/frontend/string_table_rule.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/assets.h"
#include "engine/scene/content_rule.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/armoury/inventory_handler.h"
#include "game/frontend/languages.h"
#include "game/frontend/main_menu_manager.h"
#include "game/objectives/objective_signpost.h"

namespace ss {

namespace {

// The two vectors run in parallel: files[i] names the source of tables[i], and the checks index
// both with the same number.
struct Tables {
    std::vector<std::string> files;
    std::vector<languages::Table> tables;
};

// Loads every table; each failure is one problem against its file.
Tables LoadAll(World& world, std::vector<ValidationProblem>& problems) {
    Tables t;
    try {
        t.files = languages::Files(world.assets());
    } catch (const ContentError& e) {
        problems.push_back({languages::kIndexFile, "", e.what()});
        // Without the index there are no files to try, so both vectors stay empty and the caller
        // stops early.
        return t;
    }
    for (const std::string& file : t.files) {
        try {
            t.tables.push_back(languages::Load(world.assets(), file));
        } catch (const ContentError& e) {
            problems.push_back({file, "", e.what()});
            // An empty table keeps the place of the failed file, so later tables still match their
            // names. CompareKeys then also lists the other tables' keys as missing from it.
            t.tables.emplace_back();
        }
    }
    return t;
}

// Texts the game's components put on labels at run time, which no scene holds.
const char* const kGameTexts[] = {
    InventoryHandler::kEquipped,
    InventoryHandler::kSelect,
    // the reward panel
    "2 Grenades.",
    "2 Armory Helmets.",
    "2 Armory Jackets.",
    // the equipped weapon's label of the HUD
    "Knif",
    "cz-75",
    "assault-Rifle",
    "shot-gun",
    ObjectiveSignpost::kPlantBomb,
    ObjectiveSignpost::kTakeKey,
    ObjectiveSignpost::kReachZone,
    ObjectiveSignpost::kOpenDoor,
};

// Looks at each ordered pair of tables, so a gap is found whichever side it is on. A key absent
// from one of three tables is reported twice, once for each table that has it.
void CompareKeys(const Tables& t, std::vector<ValidationProblem>& problems) {
    // Checking the first table is enough here, as the pairwise pass below reports its keys that
    // another table lacks.
    if (!t.tables.empty())
        for (const char* text : kGameTexts)
            if (!t.tables.front().contains(text))
                problems.push_back(
                    {t.files.front(), "", "the game's text \"" + std::string(text) + "\" is no key"});
    for (size_t a = 0; a < t.tables.size(); ++a)
        for (size_t b = 0; b < t.tables.size(); ++b) {
            if (a == b) continue;
            for (const auto& [key, text] : t.tables[a])
                if (!t.tables[b].contains(key))
                    problems.push_back(
                        {t.files[b], "", "the key \"" + key + "\" of " + t.files[a] + " is missing"});
        }
}

// Texts the player reads as words; numbers and what the rules compose with them keep their form.
bool NeedsTranslation(const std::string& text) {
    // "Play" needs a translation; "25" has no letter and "Level 3" has a digit, so neither does.
    // The unsigned char parameter keeps bytes above 127 valid for isalpha.
    bool letter = std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
    bool digit = std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    return letter && !digit;
}

// Walks the object and its children depth first. Needs at least one table, since it reads the
// front one; StringTableRule returns before the walk when there is none.
void Visit(const GameObject& o, const Tables& t, std::vector<ValidationProblem>& problems) {
    for (const Text* text : o.GetComponents<Text>())
        if (text->enabled() && NeedsTranslation(text->text) && !t.tables.front().contains(text->text))
            problems.push_back(
                {"", o.path(),
                 "the text \"" + text->text + "\" is in no string table (" + t.files.front() + ")"});
    for (const GameObject* c : o.children()) Visit(*c, t, problems);
}

void StringTableRule(World& world, const Scene& scene, std::vector<ValidationProblem>& problems) {
    const auto& build = world.sceneManager().buildScenes();
    // Loading problems are collected apart from the scene's own, so that they can be dropped for
    // later scenes instead of being repeated with each.
    std::vector<ValidationProblem> own;
    Tables t = LoadAll(world, own);
    // The tables themselves are reported once, with the first scene.
    if (!build.empty() && scene.name == build.front()) {
        CompareKeys(t, own);
        problems.insert(problems.end(), own.begin(), own.end());
    }
    if (t.tables.empty()) return;
    for (const GameObject* r : scene.roots()) Visit(*r, t, problems);
    for (const GameObject* r : scene.roots()) {
        for (const MainMenuManager* m : r->GetComponentsInChildren<MainMenuManager>(true))
            if (m->flagsName.size() != t.files.size())
                problems.push_back({"", m->gameObject().path(),
                                    "MainMenuManager: the menu offers " +
                                        std::to_string(m->flagsName.size()) + " languages but " +
                                        languages::kIndexFile + " lists " + std::to_string(t.files.size()) +
                                        " string tables"});
    }
}

}  // namespace

void AddStringTableRule(World& world) {
    AddContentRule(world, "strings", StringTableRule);
}

}  // namespace ss
