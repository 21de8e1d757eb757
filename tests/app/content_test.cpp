// The game's own content (content/): it validates, every scene of the build loads and runs, and a
// fresh profile gets from the consent scene into level 1 the way a player does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/validate.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/content_loader.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_binding.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/armoury/armoury_module.h"
#include "game/effects/effects_module.h"
#include "game/enemies/enemies_module.h"
#include "game/frontend/frontend_module.h"
#include "game/level/level_enemy_spawning_detector.h"
#include "game/level/level_handler.h"
#include "game/level/level_module.h"
#include "game/level/level_placement_manager.h"
#include "game/objectives/barrel_explotion_handler_script.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/door_opening_script.h"
#include "game/objectives/key_collection_script.h"
#include "game/objectives/navigation_manager.h"
#include "game/objectives/objectives_module.h"
#include "game/objectives/target_pass_detector.h"
#include "game/player/player_module.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "support/run_game.h"
#include "support/world_fixture.h"

namespace ss::test {
namespace {

// The game modules the executable installs; any the game install does not bring in yet is added
// here, in the order their hooks expect.
void InstallGameModules(World& w) {
    // A module counts as installed once one component type it registers can be found, so each line
    // probes for a single type. A module that CreateGameWorld already brought in is skipped rather
    // than installed a second time.
    auto missing = [&](const char* type) { return !w.registry().Find(type); };
    if (missing("AutoDisabler")) InstallEffects(w);
    if (missing("LevelPlacementManager")) InstallLevel(w);
    if (missing("LevelManagerScript")) InstallPlayer(w);
    if (missing("EnemyController")) InstallEnemies(w);
    if (missing("BombAdjuster")) InstallObjectives(w);
    if (missing("MainMenuManager")) InstallFrontend(w);
    if (missing("InventoryHandler")) InstallArmoury(w);
}

// Holds one game world over the real content, a capture of that world's log and a temporary folder
// for the profile. The world and the capture belong to WorldFixture, and UseGameWorld can replace
// both in the middle of a test.
class ContentTest : public WorldFixture {
protected:
    ContentTest() { UseGameWorld(false); }
    // The world goes before the folder its profile lives in.
    ~ContentTest() override {
        // The capture was built on the world's log, so it goes first. Both resets have to be
        // explicit: profileDir is a member of this class and would be destroyed before the members
        // of the base class, while the world still used its folder.
        logs_.reset();
        world_.reset();
    }

    // Replaces the current world with a new one over the same content and the same profile path.
    // References to objects of the previous world are invalid after the call.
    void UseGameWorld(bool validate) {
        AppOptions o;
        o.contentDir = SS_CONTENT_DIR;
        o.profilePath = profileDir.path() / "profile.db";
        o.validate = validate;
        // The capture must let go of the old world's log before the assignment below destroys that
        // world.
        logs_.reset();
        world_ = CreateGameWorld(o);
        logs_ = std::make_unique<LogCapture>(world_->log());
        InstallGameModules(world());
    }

    std::string Active() { return world().sceneManager().activeSceneName(); }

    // Runs frames until `done` holds, at most `seconds` of game time; false if it never did.
    template <class F>
    bool Until(F done, double seconds) {
        // The cast drops the fraction of a frame and the + 1 makes up for it. If dt were 1/64 s,
        // 1.0 second would give 64 + 1 = 65 frames at most. The condition is tested before each
        // frame, so one that already holds costs no game time.
        for (int i = 0; i < static_cast<int>(seconds / dt) + 1; ++i) {
            if (done()) return true;
            Frames(1);
        }
        // Tests once more for a condition that came true in the last frame of the loop.
        return done();
    }

    // Presses a button as the UI does: its click bindings, in order.
    void Click(std::string_view path) {
        auto* b = Obj(path).GetComponent<Button>();
        // A fatal assertion in a helper returns from the helper only, so the calling test records
        // the failure and carries on with its next line.
        ASSERT_NE(b, nullptr) << path;
        // Runs the bindings directly, with no pointer event. A click therefore works here whatever
        // is drawn over the button; the validator's pointer rule, tested by
        // InvisiblePanelOverAControl, looks at that side.
        InvokeBindings(world(), b->onClick, nullptr, path);
    }

    // The button whose click calls `method` with the int `arg`.
    Button* ButtonCalling(const std::string& method, int arg) {
        // The first match wins. A binding's argument is a variant, so the type is tested before
        // std::get reads it; a binding with another kind of argument would otherwise throw.
        for (Button* b : world().FindObjectsOfType<Button>(true))
            for (const UiBinding& u : b->onClick)
                if (u.method == method && std::holds_alternative<int>(u.arg) && std::get<int>(u.arg) == arg)
                    return b;
        return nullptr;
    }

    std::vector<std::string> ContentErrors() { return logs().Errors(); }

    // gtest builds a new fixture object for each test, so no test sees the profile of another.
    // Within one test the path stays the same, also across UseGameWorld.
    TempDir profileDir;
};

TEST_F(ContentTest, ValidatesWithEveryGameRule) {
    // The constructor made a world with validation off, so this test swaps it for one with
    // validation on.
    UseGameWorld(true);
    ContentValidator validator;
    std::vector<ValidationProblem> problems = validator.Run(world());
    std::string all;
    for (const auto& p : problems) all += p.file + ": " + p.where + ": " + p.what + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
    // The order matters as much as the names. Other tests here compute a scene's position from the
    // environment number: environment 1 is entry 3, environment 3 is entry 5.
    EXPECT_EQ(
        world().sceneManager().buildScenes(),
        (std::vector<std::string>{"Consent", "Splash", "MainMenu", "1_scifi1", "2_scifi2", "3_scifi3"}));
}

TEST_F(ContentTest, ExecutableValidatesTheContent) {
    // Takes the way of the command line and judges by the exit code, while the test above calls
    // the validator itself and reads its list of problems.
    GameRun run = RunGame({"--validate", "--content", SS_CONTENT_DIR});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

// The validator's game rules, each shown to catch its fault: a copy of the content with one thing
// broken reports it with the file and the object path.
struct BrokenContent {
    // Becomes part of the gtest test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The folder decides how much is validated: for a path under scenes/ the build list shrinks to
    // that one scene, unless wholeBuild is set.
    const char* file;                        // relative to content/
    std::function<void(Json& doc)> breakIt;  // the one fault
    // Can differ from the edited file. Swapping two entries of build.json, for example, is
    // reported in scenes/Consent.json, whose nextSceneIndex no longer fits.
    const char* expectedFile;                // where the problem is reported
    // Searched for in "where: what", so it can span the object path and the message, as
    // "/SpareGun: Weapon: range must be above 0" does.
    const char* expectedText;                // part of the report
    // Needed for the loadout labels: they sit in MainMenu but are compared with the player's
    // weapons in 1_scifi1, which a build of one scene would not contain.
    bool wholeBuild = false;                 // the rule compares scenes: validate them all
};

// gtest finds this overload by argument lookup and uses it to print the parameter, which it would
// otherwise show as raw bytes.
void PrintTo(const BrokenContent& c, std::ostream* os) {
    *os << c.name;
}

// The object at `path` ("/Root/Child") of a scene document.
Json& ObjectAt(Json& doc, std::string_view path) {
    // Goes down one path segment per round. For "/Root/Child" the search starts at 1, behind the
    // slash, finds the next slash at 5 and cuts out "Root"; the second round starts at 6, finds no
    // slash and takes "Child" to the end. Among siblings of the same name the last one wins. The
    // result points into doc, so an edit through it changes the document.
    Json* list = &doc["objects"];
    Json* found = nullptr;
    size_t at = 1;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        std::string name(path.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        found = nullptr;
        for (Json& o : *list)
            if (o.value("name", "") == name) found = &o;
        // Throwing makes the test fail when the content no longer has this object. Going on would
        // leave the copy unbroken or break something else.
        if (!found) throw std::runtime_error("no object " + std::string(path));
        if (end == std::string_view::npos) break;
        list = &(*found)["children"];
        at = end + 1;
    }
    return *found;
}

// Returns the first component of that type and, like ObjectAt, throws when there is none.
Json& ComponentOf(Json& object, std::string_view type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + std::string(type));
}

// The base constructor has already built a world over the real content; the test body replaces it
// with one over the broken copy.
class ContentRulesTest : public ContentTest, public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(ContentRulesTest, ReportsTheFault) {
    const BrokenContent& c = GetParam();
    namespace fs = std::filesystem;
    TempDir copy;
    const fs::path source = SS_CONTENT_DIR;
    // These are only read through the copy, so links save copying the large assets. settings.json
    // is linked too although some cases edit it, which is why the edit below removes the file
    // before writing it.
    for (const char* shared :
         {"audio", "textures", "prefabs", "controllers", "materials", "models", "settings.json"})
        fs::create_symlink(source / shared, copy / shared);
    // Real copies, because most cases edit a file in one of these two folders. Without options,
    // fs::copy takes the files directly inside the folder and does not go into subfolders.
    fs::copy(source / "scenes", copy / "scenes");
    fs::copy(source / "strings", copy / "strings");
    // Edits to the string tables, the settings or the build list concern more than one scene, so
    // they keep the full build list.
    if (c.wholeBuild || !std::string_view(c.file).starts_with("scenes/")) {
        fs::copy_file(source / "build.json", copy / "build.json");
    } else {  // only the scene with the fault
        // For "scenes/1_scifi1.json" the stem is "1_scifi1", and the build list becomes {"scenes":
        // ["1_scifi1"]}. This keeps the many single-scene cases short.
        std::string scene = fs::path(c.file).stem().string();
        std::ofstream(copy / "build.json") << Json{{"scenes", {scene}}}.dump();
    }
    {
        std::ifstream in(copy / c.file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Json doc = AssetDatabase::ParseJson(text, c.file);
        c.breakIt(doc);
        // Must come before the write. For settings.json this path is a link, and opening it for
        // writing would overwrite the real content; remove deletes only the link, so the next line
        // creates a separate file in the copy.
        fs::remove(copy / c.file);
        std::ofstream(copy / c.file) << doc.dump(1);
    }
    AppOptions o;
    o.contentDir = copy.path();
    o.validate = true;
    // Same order as in UseGameWorld: the old capture, then the world, then a new capture, then the
    // modules. It is repeated here because the content folder differs and no profile path is
    // given.
    logs_.reset();
    world_ = CreateGameWorld(o);
    logs_ = std::make_unique<LogCapture>(world_->log());
    InstallGameModules(world());
    ContentValidator validator;
    std::string all;
    bool found = false;
    // One break may set off several reports, so further problems do not fail the test; a single
    // one with the right file and text is enough. The loop still gathers them all, to show what
    // came instead when the expected one is absent.
    for (const ValidationProblem& p : validator.Run(world())) {
        all += p.file + ": " + p.where + ": " + p.what + "\n";
        found = found || (p.file == c.expectedFile &&
                          (p.where + ": " + p.what).find(c.expectedText) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected in " << c.expectedFile << ": " << c.expectedText << "\ngot:\n" << all;
}

// The edits and the expected texts rest on the present content: object paths, list positions, 12
// weapons, 60 levels. A change to the content that moves or resizes one of these needs the
// matching row changed too.
const BrokenContent kBroken[] = {
    {"BombTablesDisagree", "scenes/1_scifi1.json",
     [](Json& d) {
         // Entry 0 belongs to level 1. The icon table now says 2 bombs there while the placement
         // manager says 0, and the report quotes both numbers.
         ComponentOf(ObjectAt(d, "/MainCanvas/HUD/BombHolder"),
                     "BombIconHolderScript")["bombPlantationInLevel"][0] = 2;
     },
     "scenes/1_scifi1.json", "bombPlantationInLevel[0] is 2 but LevelPlacementManager.bombInLevel[0] is 0"},
    {"WeaponBarPictureMissing", "scenes/3_scifi3.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/MainCanvas/HUD/WeaponBar"), "WeaponBarIcons")["pictures"].erase(0);
     },
     "scenes/3_scifi3.json", "pictures needs one picture for each of the 12 weapons (it has 11)"},
    {"RewardMissingForALevel", "scenes/2_scifi2.json",
     [](Json& d) {
         // Index 59 is the last of 60 entries, so the list ends one short and the other levels
         // keep their rewards.
         ComponentOf(ObjectAt(d, "/MainCanvas/MissionComplete"), "MissionCompleteHandler")["RewardedAmount"]
             .erase(59);
     },
     "scenes/2_scifi2.json", "RewardedAmount needs one entry per level: 60, found 59"},
    {"LevelWithoutSpawnPoint", "scenes/3_scifi3.json",
     [](Json& d) {
         // Renames the spawn group instead of erasing it. The level keeps all its children, and
         // only the name that the rule looks for is gone.
         for (Json& child : ObjectAt(d, "/LevelPlacementManager/Level_5")["children"])
             if (child.value("name", "") == "EnemiesPos") child["name"] = "Spawns";
     },
     "scenes/3_scifi3.json", "level 5 has no spawn point"},
    {"WeaponIdNamesNoWeapon", "scenes/1_scifi1.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/WeaponSwitcher"), "SwtichingWeaponsScript")["weaponsID"][3] = "9Mp5";
     },
     "scenes/1_scifi1.json", "weaponsID[3] names \"9Mp5\", which is not a weapon object of the player"},
    {"GatlingNotAtSeven", "scenes/2_scifi2.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/WeaponSwitcher"), "SwtichingWeaponsScript")["weaponsID"][7] =
             "6HeavyMachineGun";
     },
     "scenes/2_scifi2.json", "weaponsID[7] must be \"7GatlingGun\""},
    {"LoadoutLabelNamesNoWeapon", "scenes/MainMenu.json",
     [](Json& d) {
         // Picks the component by position, not by type, so the label's Text has to stay the
         // second component of this object.
         ObjectAt(d, "/MenuCanvas/Armoury/Loadout/Weapons/Weapon3/Name")["components"][1]["text"] = "3MP5";
     },
     "scenes/MainMenu.json",
     "names \"3MP5\", which is not a weapon object of the player in scenes/1_scifi1.json", true},
    {"FreeLoadoutLabelNamesNoWeapon", "scenes/MainMenu.json",
     [](Json& d) {
         ObjectAt(d, "/MenuCanvas/Armoury/Loadout/Weapons/Free0/Name")["components"][1]["text"] = "3ShotGun";
     },
     "scenes/MainMenu.json",
     "names \"3ShotGun\", which is not a weapon object of the player in scenes/1_scifi1.json", true},
    {"PopupDoesNotStartInAClip", "scenes/1_scifi1.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/MainCanvas/PopupText"), "Animator")["controller"] =
             "controllers/goon_trooper.json";
     },
     "scenes/1_scifi1.json", "must start in its pop-up clip"},
    {"BindingToAMissingMethod", "scenes/1_scifi1.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/MainCanvas/HUD/BtnAim"), "Button")["onClick"][0]["method"] = "IsZoom";
     },
     "scenes/1_scifi1.json", "has no component with a method IsZoom"},
    {"ClipEventWithoutReceiver", "scenes/1_scifi1.json",
     [](Json& d) {
         // Its clip calls DisableCanvs at the end of the opening walk.
         Json& comps = ObjectAt(d, "/LevelPlacementManager/Level_1/PathAnimator")["components"];
         comps.erase(std::find_if(comps.begin(), comps.end(),
                                  [](const Json& c) { return c["type"] == "CanvasDisabler"; }));
     },
     "scenes/1_scifi1.json", "calls DisableCanvs, which no component of this object has"},
    {"AgentPlacedInALevel", "scenes/2_scifi2.json",
     [](Json& d) {
         ObjectAt(d, "/LevelPlacementManager/Level_3")["children"].push_back(
             Json{{"name", "Stray"}, {"prefab", "prefabs/enemies/goon_scout.json"}});
     },
     "scenes/2_scifi2.json", "would lower remainingEnemy beyond the quota"},
    // A weapon is checked when it is first drawn; the validator wakes a copy of every one.
    {"WeaponRangeZero", "scenes/1_scifi1.json",
     [](Json& d) {
         d["objects"].push_back(Json{{"name", "SpareGun"},
                                     {"active", false},
                                     {"components", {Json{{"type", "Weapon"}, {"range", 0}}}}});
     },
     "scenes/1_scifi1.json", "/SpareGun: Weapon: range must be above 0"},
    {"ModelFileMissing", "scenes/1_scifi1.json",
     [](Json& d) {
         d["objects"].push_back(Json::parse(R"({"name": "Stray", "components": [
         {"type": "MeshFilter", "mesh": "models/nothing.glb#Body"}]})"));
     },
     "scenes/1_scifi1.json", "models/nothing.glb: file not found"},
    {"ModelMeshMissing", "scenes/1_scifi1.json",
     [](Json& d) {
         // The part after # names a mesh inside the file. Here the file exists and only the mesh
         // does not, which is a different report from the file not being found in the case above.
         d["objects"].push_back(Json::parse(R"({"name": "Stray", "components": [
         {"type": "SkinnedMeshRenderer", "mesh": "models/soldier.glb#Torso"}]})"));
     },
     "scenes/1_scifi1.json", "models/soldier.glb: the model has no mesh \"Torso\""},
    {"ModelClipMissing", "scenes/2_scifi2.json",
     [](Json& d) {
         d["objects"].push_back(Json::parse(R"({"name": "Stray", "components": [
         {"type": "Animation", "clip": "models/soldier.glb#Fly"}]})"));
     },
     "scenes/2_scifi2.json", "models/soldier.glb: the model has no clip \"Fly\""},
    {"InvisiblePanelOverAControl", "scenes/MainMenu.json",
     [](Json& d) { ComponentOf(ObjectAt(d, "/MenuCanvas/MMPanel"), "Image")["raycastTarget"] = true; },
     "scenes/MainMenu.json",
     "/MenuCanvas/MMPanel: an invisible element catches the pointer over the control "
     "/MenuCanvas/TopBar/BtnSettings"},
    {"KeyMissingFromALanguage", "strings/de.json", [](Json& d) { d["texts"].erase("PLAY"); },
     "strings/de.json", "the key \"PLAY\" of strings/en.json is missing"},
    {"GameTextInNoStringTable", "strings/en.json", [](Json& d) { d["texts"].erase("EQUIPPED"); },
     "strings/en.json", "the game's text \"EQUIPPED\" is no key"},
    {"TextInNoStringTable", "scenes/MainMenu.json",
     [](Json& d) {
         ComponentOf(ObjectAt(d, "/MenuCanvas/MMPanel/BtnPlay/Label"), "Text")["text"] = "PLAY NOW";
     },
     "scenes/MainMenu.json",
     "/MenuCanvas/MMPanel/BtnPlay/Label: the text \"PLAY NOW\" is in no string table"},
    {"SplashNotAfterConsent", "build.json", [](Json& d) { std::swap(d["scenes"][1], d["scenes"][2]); },
     "scenes/Consent.json", "nextSceneIndex must be the build position of the splash scene"},
    {"SignatureNotHex", "settings.json",
     [](Json& d) { d["adSignature"] = "3F9A1C7E5B2D4068A1E9C3B7D5F20486"; }, "settings.json",
     "adSignature: expected 32 lowercase hexadecimal characters"},
    {"DevModeMissing", "settings.json", [](Json& d) { d.erase("devMode"); }, "settings.json",
     "devMode: missing"},
    {"LinkNotWeb", "settings.json", [](Json& d) { d["termsLink"] = "file:///etc/passwd"; }, "settings.json",
     "termsLink: expected an http or https link"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ContentRulesTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// Every scene of the build loads and runs a second of play without a content error. The level
// scenes are entered as from the menu: the record (from the consent scene) names a level.
TEST_F(ContentTest, EverySceneOfTheBuildLoadsAndRuns) {
    world().prefs().SetInt(keys::IsFirstTime, 1);  // no dialog: the consent scene moves on by itself
    // Loading the consent scene creates the UserStatsHolder record that the level scenes read. The
    // pointer taken below is used across all the later loads, so the test depends on the record
    // outliving its scene.
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent")) << ::testing::PrintToString(ContentErrors());
    UserStatsHolder* record = UserStatsHolder::Instance.Get();
    ASSERT_NE(record, nullptr);
    const std::vector<std::string> build = world().sceneManager().buildScenes();
    for (size_t i = 0; i < build.size(); ++i) {
        SCOPED_TRACE(build[i]);
        // Gives the level scenes at positions 3, 4 and 5 the environments 1, 2 and 3. The first
        // three scenes get -2, -1 and 0, which name no environment.
        record->selectedEnvID = static_cast<int>(i) - 2;
        record->selectedLevelID = 2;
        world().prefs().SetInt(keys::ClickedLevel, 2);
        // Drops what earlier scenes logged, so that an error is charged to the scene named in the
        // trace.
        logs().Clear();
        ASSERT_TRUE(world().sceneManager().LoadSceneNow(build[i]))
            << ::testing::PrintToString(ContentErrors());
        Seconds(1.0);
        EXPECT_EQ(ContentErrors(), std::vector<std::string>{});
        // Positions from 3 on are level scenes. Children count from 0, so GetChild(1) is level 2,
        // the level chosen above, and in each environment it is expected to list two enemies.
        if (i >= 3) {
            GameObject* level = world().FindWithTag("LevelPlacementManager");
            ASSERT_NE(level, nullptr);
            EXPECT_TRUE(level->transform().GetChild(1)->gameObject().activeSelf());
            EXPECT_EQ(LevelHandler::instance.Get()->SpawnEnemies.size(), 2u);
        }
    }
}

// A scene loaded again is a copy of the one built from its file: every object and every field of
// every component the game's content uses comes out as the build makes it, references included.
TEST_F(ContentTest, EverySceneLoadedAgainIsWhatItsFileBuilds) {
    ContentLoader loader(world());
    // Turns a staging scene into text lines and then gives it back to the world, so only one scene
    // at a time is staged. The dump has to come first, because discarding takes the scene away.
    auto dump = [&](std::unique_ptr<Scene> scene) {
        std::vector<std::string> lines = DumpScene(*scene);
        world().DiscardStagingScene(std::move(scene));
        return lines;
    };
    for (const std::string& name : world().sceneManager().buildScenes()) {
        SCOPED_TRACE(name);
        const std::string file = "scenes/" + name + ".json";
        std::vector<std::string> built = dump(loader.BuildScene(world().assets().ReadJson(file), file, name));
        // Its lines are ignored on purpose. Only the second LoadScene is made from the template,
        // and that is the copy to compare with the scene built straight from the JSON.
        dump(loader.LoadScene(file, name));  // the first load makes the template
        std::vector<std::string> copied = dump(loader.LoadScene(file, name));
        // Stops on unequal lengths, which keeps the index into both lists in range below.
        ASSERT_EQ(copied.size(), built.size());
        for (size_t i = 0; i < built.size(); ++i) ASSERT_EQ(copied[i], built[i]) << "line " << i;
    }
}

// A fresh profile: consent, splash, menu, environment 1, level 1.
TEST_F(ContentTest, FreshProfileReachesLevelOneOfEnvironmentOne) {
    // Unlike the other tests, this one leaves IsFirstTime unset, so the consent dialog opens and
    // waits for an answer.
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
    Frames(2);
    ASSERT_TRUE(Obj("/ConsentCanvas/Consent/Dialog").activeInHierarchy())
        << "a fresh profile is asked for consent";
    Click("/ConsentCanvas/Consent/Dialog/BtnYes");
    ASSERT_TRUE(Until([&] { return Active() == "Splash"; }, 1.0)) << Active();
    EXPECT_EQ(world().prefs().GetInt(keys::v1_0), 1) << "first-run defaults written before the menu";
    ASSERT_TRUE(Until([&] { return Active() == "MainMenu"; }, 7.0)) << Active();
    Frames(2);

    // The buttons are found by what they call, so the menu can be rearranged without touching this
    // test.
    Button* env1 = ButtonCalling("OnEnvSelection", 1);
    Button* level1 = ButtonCalling("GetClickLevelID", 1);
    ASSERT_NE(env1, nullptr);
    ASSERT_NE(level1, nullptr);
    Click(env1->gameObject().path());
    Click(level1->gameObject().path());
    // The scene's name alone is not enough: the checks below read LevelHandler::instance, so the
    // wait lasts until that is set as well.
    ASSERT_TRUE(Until([&] { return Active() == "1_scifi1" && LevelHandler::instance.Get(); }, 10.0))
        << Active();
    Frames(2);

    EXPECT_EQ(UserStatsHolder::Instance.Get()->selectedEnvID, 1);
    EXPECT_EQ(UserStatsHolder::Instance.Get()->selectedLevelID, 1);
    EXPECT_EQ(LevelHandler::instance.Get()->gameObject().name, "Level_1");
    int alive = 0;
    for (AiHealth* h : world().FindObjectsOfType<AiHealth>())
        if (h->health > 0) ++alive;
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(Comp<Text>("/MainCanvas/HUD/LevelBox/LevelNumber").text, "1");
    EXPECT_EQ(ContentErrors(), std::vector<std::string>{});
}

// A level played to its end through its own content: every objective it holds is met the way a
// player meets it (walking into trigger volumes, holding the plant button), every spawned enemy is
// killed, and the mission-complete screen opens and raises the environment's progress.
struct LevelCase {
    int env, level;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "environment " << c.env << " level " << c.level;
}

class LevelCompletionTest : public ContentTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // Goes straight to a level without the menu. The record and the prefs must be filled before
    // the level scene loads, since they say which level it opens. Environment and level are
    // arguments rather than GetParam, because the plain TEST_F below uses this helper too and has
    // no parameter.
    void Enter(int env, int level) {
        world().prefs().SetInt(keys::IsFirstTime, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
        UserStatsHolder* record = UserStatsHolder::Instance.Get();
        record->selectedEnvID = env;
        record->selectedLevelID = level;
        world().prefs().SetInt(keys::ClickedLevel, level);
        // Sets the progress to the level being played, so that completing it has something to
        // raise: level 5 starts at 5 and must end at 6.
        world().prefs().SetInt(ProgressKey(env), level);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow(world().sceneManager().buildScenes()[2 + env]));
        Frames(1);
        if (Obj("/MainCanvas/Tutorial").activeSelf()) Click("/MainCanvas/Tutorial/BtnOk");  // read, dismissed
    }
    static const char* ProgressKey(int env) {
        return env == 1   ? keys::PoolEnvProgress
               : env == 2 ? keys::TurrenEnvProgress
                          : keys::ForestEnvProgress;
    }
    GameObject& Player() { return Obj("/Player"); }
    // Puts the player on the spot at once, at a fixed height of 1, so walls and distance play no
    // part. The frames after it give the trigger volumes time to notice the player and react.
    void WalkTo(const GameObject& spot) {
        Vector3 p = spot.transform().position();
        Player().transform().SetPosition({p.x, 1.0f, p.z});
        Frames(6);
    }
    void KillAgents() {
        for (AiHealth* h : world().FindObjectsOfType<AiHealth>())
            if (h->health > 0) h->ApplyDamage(100000);
    }
};

TEST_P(LevelCompletionTest, CompletesThroughItsObjectives) {
    const auto [env, level] = GetParam();
    Enter(env, level);
    auto* lpm = world().FindObjectOfType<LevelPlacementManager>();
    ASSERT_NE(lpm, nullptr);
    GameObject& lvl = LevelHandler::instance.Get()->gameObject();
    ASSERT_EQ(lvl.name, "Level_" + std::to_string(level));
    ASSERT_TRUE(Until([&] { return Player().activeInHierarchy(); }, 8.0)) << "the opening episode hands over";
    // Keeps the player alive through the up to 90 seconds of game time that the killing below may
    // take.
    Player().GetComponent<PlayerDamageHandler>()->health = 1e6f;  // the test plays, the enemies may shoot

    // Each block runs only if the level holds that objective, so one test body serves every
    // mission kind. The order is part of the test: objectives on the way first, then the bombs,
    // the enemies and last the door.
    if (auto* key = lvl.GetComponentInChildren<KeyCollectionScript>()) {
        GameObject& k = key->gameObject();
        WalkTo(k);
        EXPECT_FALSE(k.activeSelf()) << "the key is taken";
        EXPECT_EQ(key->keysCounterTag.Get()->text, "1/1");
    }
    if (auto* route = lvl.GetComponentInChildren<NavigationManager>()) {
        for (size_t i = 0; i < route->targets.size(); ++i) {
            Transform* t = route->targets[i].Get();
            // Targets without a detector cannot be passed by walking and are skipped. The expected
            // count still follows the position in the list: after the target at index 2 it is 3,
            // even if an earlier entry was skipped.
            if (!t || !t->gameObject().GetComponent<TargetPassDetector>()) continue;
            WalkTo(t->gameObject());
            EXPECT_EQ(route->passTargerts, static_cast<int>(i) + 1) << "target " << i;
        }
    }
    if (auto* trigger = lvl.GetComponentInChildren<LevelEnemySpawningDetector>()) {
        // Copied before the walk, so that the check afterwards does not have to go through the
        // trigger once it has fired.
        Ref<GameObject> group = trigger->enemies;
        WalkTo(trigger->gameObject());
        EXPECT_TRUE(group.Get() && group.Get()->activeSelf()) << "the triggered group is switched on";
    }
    // Held as Ref because a site disappears when its bomb is planted: the loop waits for Get() to
    // return null, which a raw pointer could not show.
    std::vector<Ref<BombAdjuster>> sites;
    for (BombAdjuster* b : lvl.GetComponentsInChildren<BombAdjuster>(true)) sites.emplace_back(b);
    // The table starts at level 1, so level 3 reads entry 2. A level without bombs must have 0
    // there, and the loop below then does nothing.
    EXPECT_EQ(static_cast<int>(sites.size()), lpm->bombInLevel[static_cast<size_t>(level - 1)]);
    for (Ref<BombAdjuster>& site : sites) {
        WalkTo(site.Get()->gameObject());
        GameObject* panel = site.Get()->level_UI.Get();
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << "standing in the site shows its plant panel";
        auto* plant = panel->GetComponentInChildren<Button>();
        ASSERT_NE(plant, nullptr);
        InvokeBindings(world(), plant->onPress, nullptr, "plant");
        InvokeBindings(world(), plant->onRelease, nullptr, "plant");
        EXPECT_TRUE(Until([&] { return !site.Get(); }, 4.0)) << "the bomb is planted";
    }
    EXPECT_TRUE(Until(
        [&] {
            // The condition itself does the killing, on each check before a frame, so enemies that
            // appear later are met as well. A single call before the wait would reach only those
            // already there.
            KillAgents();
            return lpm->remainingEnemy == 0;
        },
        90.0))
        << "remaining " << lpm->remainingEnemy;
    // The refs in the list are null by now, but its size still tells that the level had bombs.
    if (!sites.empty()) {
        EXPECT_TRUE(Until([&] { return lpm->remainingBomb == 0; }, 8.0)) << "the bombs go off";
    }
    if (auto* door = lvl.GetComponentInChildren<DoorOpeningScript>()) {
        Frames(2);
        WalkTo(door->gameObject());
        EXPECT_TRUE(Until([&] { return door->progressionDone; }, 5.0))
            << "standing in the zone opens the door";
    }
    GameObject& screen = Obj("/MainCanvas/MissionComplete");
    EXPECT_TRUE(Until([&] { return screen.activeSelf(); }, 9.0)) << "the mission-complete screen opens";
    // The last level opens nothing further and has no next-level button.
    EXPECT_EQ(world().prefs().GetInt(ProgressKey(env)), level == 60 ? 60 : level + 1);
    // Level 60 is the last, so its progress stays at 60 and the button for the next level is
    // hidden; level 47 ends at 48 with the button shown.
    EXPECT_EQ(Obj("/MainCanvas/MissionComplete/BtnNext").activeSelf(), level != 60);
    EXPECT_EQ(ContentErrors(), std::vector<std::string>{});
}

// A barrel of a level takes the player's shots through the shot-hit path: whole after two, shattered
// by the third.
TEST_F(LevelCompletionTest, ShotsSetOffABarrel) {
    Enter(1, 3);  // a barrel mission
    ASSERT_TRUE(Until([&] { return Player().activeInHierarchy(); }, 8.0));
    auto* hands = Player().GetComponent<WeaponHandler>();
    ASSERT_TRUE(Until([&] { return hands->currentWeapon() != nullptr; }, 3.0));
    auto* barrel =
        LevelHandler::instance.Get()->gameObject().GetComponentInChildren<BarrelExplotionHandlerScript>();
    ASSERT_NE(barrel, nullptr);
    Ref<GameObject> object(&barrel->gameObject());
    // The hit is filled in by hand instead of by a raycast, so the result does not depend on aim
    // or on what stands between. The normal points from the barrel back to the shooter.
    RaycastHit hit;
    hit.collider = object.Get()->GetComponent<Collider>();
    hit.point = object.Get()->transform().position();
    hit.normal = (hands->aimOrigin() - hit.point).normalized();
    hit.distance = Vector3::Distance(hands->aimOrigin(), hit.point);
    for (int shot = 1; shot <= 3; ++shot) {
        // The same hit serves all three shots. The collider is checked after shots 1 and 2 only,
        // since the third is the one that shatters the barrel.
        hands->currentWeapon()->Strike(hit, 10);
        Frames(1);
        if (shot < 3) {
            EXPECT_TRUE(hit.collider->enabled()) << "whole after shot " << shot;
        }
    }
    // Shattered: the barrel's own body is gone from sight and from shots, its pieces fly.
    EXPECT_FALSE(hit.collider->enabled());
    EXPECT_FALSE(object.Get()->GetComponent<MeshRenderer>()->enabled());
    // The pieces are a root object named after the barrel: one called "Drum" would leave "/Drum
    // (pieces)". The barrel object itself still exists, with its collider and renderer switched
    // off.
    EXPECT_NE(world().Find("/" + object.Get()->name + " (pieces)"), nullptr);
    EXPECT_EQ(ContentErrors(), std::vector<std::string>{});
}

// One level of every mission kind (see the level table at the head of each environment scene),
// spread over the three environments and the level range.
INSTANTIATE_TEST_SUITE_P(Sample, LevelCompletionTest,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{1, 3}, LevelCase{1, 6}, LevelCase{1, 8},
                                           LevelCase{1, 10}, LevelCase{2, 5}, LevelCase{2, 7},
                                           LevelCase{2, 10}, LevelCase{2, 33}, LevelCase{3, 5},
                                           LevelCase{3, 8}, LevelCase{3, 47}, LevelCase{3, 60}),
                         [](const auto& info) {
                             // Builds names such as Env2Level33. The text from PrintTo would not
                             // do, because gtest does not accept spaces in test names.
                             return "Env" + std::to_string(info.param.env) + "Level" +
                                    std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace ss::test
