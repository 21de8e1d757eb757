/*
 * Builds the main menu scene as JSON text and gives tests a fixture that can open it and reach its
 * parts. LevelPanelJson writes the level panel, MenuScene places it in the whole scene, and
 * BuildGame stores that scene beside three small level scenes. OpenMenu then loads the menu, hands
 * over sprites and clips made in memory and runs one frame. BuildGame has to come before OpenMenu,
 * and the accessors for the menu, the record and the sounds need a loaded scene that contains
 * those objects.
 */
#pragma once
// The "MainMenu" scene as the front-end and armoury tests meet it: the carry-over record with the
// first-run defaults, the ads wrapper, the menu audio, the menu controller with its panels and
// settings, and the level-selection panel with sixty level buttons on four pages.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "framework/ai/ai_module.h"
#include "framework/fps/fps_module.h"
#include "framework/fx/fx_module.h"
#include "game/armoury/armoury_module.h"
#include "game/frontend/frontend_module.h"
#include "game/frontend/level_selection_script.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/mm_sound_handler.h"
#include "game/level/level_module.h"
#include "game/profile/game_world_fixture.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss::test {

// Sets how many buttons, marks and references LevelPanelJson writes. All four lists come from the
// same loop, so they keep the same length and order when this changes; the four pages are written
// out by hand and do not follow it.
inline constexpr int kLevelButtons = 60;
// Prefix of the references inside the panel and of the paths tests use to reach it. It must match
// the panel's place in MenuScene, under Canvas and MMScreen.
inline constexpr const char* kLevelPanel = "/Canvas/MMScreen/LevelPanel";

// Gathers four comma-separated lists in one loop, two of objects and two of references to them,
// then joins them into the panel's JSON. Level i is button Bi and mark Mi, at index i - 1 of
// btnLevels and highLighter.
inline std::string LevelPanelJson() {
    std::string buttons, marks, btnLevels, highLighter;
    for (int i = 1; i <= kLevelButtons; ++i) {
        std::string n = std::to_string(i);
        // The comma goes in front of each entry except the first, so no list ends with a stray
        // comma, which JSON does not allow.
        std::string sep = i > 1 ? ", " : "";
        buttons += sep + R"({"name": "B)" + n + R"(", "components": [{"type": "Image"}, {"type": "Button"}],
            "children": [{"name": "Lock"}, {"name": "Number", "components": [{"type": "Text"}]}]})";
        marks += sep + R"({"name": "M)" + n + R"(", "active": false})";
        // References are full paths in quotes. For i = 2 this adds a comma and
        // "/Canvas/MMScreen/LevelPanel/List/Levels/B2", which has to match where the buttons are
        // placed below, under List and Levels.
        btnLevels += sep + "\"" + std::string(kLevelPanel) + "/List/Levels/B" + n + "\"";
        highLighter += sep + "\"" + std::string(kLevelPanel) + "/Marks/M" + n + "\"";
    }
    std::string p = kLevelPanel;
    // A raw string ends at a bracket followed by a quote, so in the pieces that stop just before a
    // path, the quote ahead of that bracket belongs to the JSON and opens the path. Dropping it,
    // or its partner at the start of the next piece, breaks the whole scene text.
    return R"({"name": "LevelPanel", "active": false, "components": [{"type": "LevelSelectionScript",
            "btnLevels": [)" +
           btnLevels + R"(], "highLighter": [)" + highLighter + R"(],
            "screens": [")" +
           p + R"(/List/Page0", ")" + p + R"(/List/Page1", ")" + p + R"(/List/Page2", ")" + p +
           R"(/List/Page3"],
            "btnNextScreen": ")" +
           p + R"(/Next#Button", "btnBackScreen": ")" + p + R"(/Back#Button"}],
        "children": [
            {"name": "List", "components": [{"type": "Image"}, {"type": "Mask"}], "children": [
                {"name": "Page0", "active": false}, {"name": "Page1", "active": false},
                {"name": "Page2", "active": false}, {"name": "Page3", "active": false},
                {"name": "Levels", "children": [)" +
           buttons + R"(]}]},
            {"name": "Marks", "children": [)" +
           marks + R"(]},
            {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Back", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Hint", "components": [{"type": "MMTutorialHandlerScript", "TutorialObjHolder": ["./Arrow", "./Text"],
                "levelSelectionMask": "../List#Mask"}],
             "children": [{"name": "Arrow", "active": false}, {"name": "Text", "active": false}]}]})";
}

// `armoury` is the content of the armoury panel (its "components" and "children").
inline std::string MenuScene(const std::string& armoury = R"("components": [])") {
    // The armoury text goes right after the panel's name and a comma, so it must be a list of JSON
    // members without outer braces or a comma at either end. The default gives the panel an empty
    // component list. References take the form path#Type when a field wants a component and a
    // plain path when it wants the object.
    return R"({"objects": [
    {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "GameplayStatistic"}, {"type": "UserStatsHolder"}]},
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "MMSoundHandler"}]},
    {"name": "Menu", "components": [{"type": "MainMenuManager",
        "loadingScreen": "/Canvas/Loading", "progressionBar": "/Canvas/Loading/Bar#Image",
        "mmPanel": "/Canvas/MMScreen/MMPanel", "envSelectionPanel": "/Canvas/MMScreen/EnvPanel",
        "levelSelectionPanel": "/Canvas/MMScreen/LevelPanel", "inventorySelectionPanel": "/Canvas/InventoryScreen/Armoury",
        "currentTextTM": "/Canvas/MMScreen/MMPanel/Cash#Text",
        "btnSensivity": ["/Canvas/Settings/Sens0#Image", "/Canvas/Settings/Sens1#Image", "/Canvas/Settings/Sens2#Image"],
        "btnSetting": "/Canvas/MMScreen/BtnSetting", "exitPanel": "/Canvas/MMScreen/Exit",
        "P_ProgressionCounter": "/Canvas/MMScreen/EnvPanel/Env1/Counter#Text",
        "T_ProgressionCounter": "/Canvas/MMScreen/EnvPanel/Env2/Counter#Text",
        "F_ProgressionCounter": "/Canvas/MMScreen/EnvPanel/Env3/Counter#Text",
        "color": [[0.5, 0.5, 0.5, 1], [1, 0.8, 0, 1]],
        "btnAutoFire": "/Canvas/Settings/AutoFire#Image", "btnSound": "/Canvas/Settings/Sound#Image",
        "mmScreen": "/Canvas/MMScreen", "inventoryScreen": "/Canvas/InventoryScreen",
        "LanguageSelectionScreen": "/Canvas/Language",
        "env2_button": "/Canvas/MMScreen/EnvPanel/Env2", "env3_button": "/Canvas/MMScreen/EnvPanel/Env3",
        "env2_text": "/Canvas/MMScreen/EnvPanel/Env2/Locked", "env3_text": "/Canvas/MMScreen/EnvPanel/Env3/Locked",
        "flagsName": ["English", "Deutsch", "Francais"],
        "btnFlags": ["/Canvas/Language/Flag0", "/Canvas/Language/Flag1", "/Canvas/Language/Flag2"],
        "selectedImage": ["/Canvas/Language/Flag0/Mark", "/Canvas/Language/Flag1/Mark", "/Canvas/Language/Flag2/Mark"],
        "mmFlagImage": "/Canvas/MMScreen/MMPanel/Flag#Image", "flagNameT": "/Canvas/MMScreen/MMPanel/FlagName#Text",
        "BG": "/Canvas/BG#Image"}]},
    {"name": "Canvas", "children": [
        {"name": "BG", "components": [{"type": "Image"}]},
        {"name": "MMScreen", "children": [
            {"name": "MMPanel", "children": [
                {"name": "Cash", "components": [{"type": "Text"}]},
                {"name": "Flag", "components": [{"type": "Image"}]},
                {"name": "FlagName", "components": [{"type": "Text"}]}]},
            {"name": "BtnSetting"},
            {"name": "EnvPanel", "active": false, "children": [
                {"name": "Env1", "children": [{"name": "Counter", "components": [{"type": "Text"}]}]},
                {"name": "Env2", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}],
                 "children": [{"name": "Counter", "components": [{"type": "Text"}]}, {"name": "Locked"}]},
                {"name": "Env3", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}],
                 "children": [{"name": "Counter", "components": [{"type": "Text"}]}, {"name": "Locked"}]}]},
            )" +
           LevelPanelJson() + R"(,
            {"name": "Exit", "active": false}]},
        {"name": "InventoryScreen", "active": false, "children": [
            {"name": "Armoury", "children": [{"name": "Panel", )" +
           armoury + R"(}]},
            {"name": "PanelSound", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
        {"name": "Settings", "children": [
            {"name": "Sens0", "components": [{"type": "Image"}]}, {"name": "Sens1", "components": [{"type": "Image"}]},
            {"name": "Sens2", "components": [{"type": "Image"}]},
            {"name": "AutoFire", "components": [{"type": "Image"}]}, {"name": "Sound", "components": [{"type": "Image"}]}]},
        {"name": "Language", "active": false, "children": [
            {"name": "Flag0", "children": [{"name": "Mark", "active": false}]},
            {"name": "Flag1", "children": [{"name": "Mark", "active": false}]},
            {"name": "Flag2", "children": [{"name": "Mark", "active": false}]}]},
        {"name": "Loading", "active": false, "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]}
    ]})";
}

// Makes a silent one-channel clip at 8000 samples a second, so its length follows from the sample
// count: 1 s is 8000 zeros and 0.2 s is 1600. Tests can wait for a clip to end without any sound
// file.
inline std::shared_ptr<AudioClip> TestClip(float seconds = 1) {
    return AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 0), 1, 8000);
}

// Base of the menu tests. A derived test either loads a small scene of its own or calls BuildGame
// once and then OpenMenu as often as it needs.
class MenuFixture : public GameWorldFixture {
protected:
    // Installs the game's modules into the world before any derived constructor body runs, so a
    // derived class may build or load scenes in its own constructor.
    MenuFixture() {
        InstallFps(world());
        InstallAi(world());
        InstallFx(world());
        InstallLevel(world());
        InstallFrontend(world());
        InstallArmoury(world());
        // Three flags match the three languages named in MenuScene. Each pass makes a new object,
        // so the entries stay distinct from one another.
        for (int i = 0; i < 3; ++i) flags.emplace_back(std::make_shared<Sprite>());
        for (int i = 0; i < 3; ++i) music.emplace_back(TestClip());
        // Clicks are kept at 0.2 s so that a test can see one start and finish within a short
        // wait; the music clips last 1 s.
        for (int i = 0; i < 5; ++i) clicks.emplace_back(TestClip(0.2f));
    }

    // Builds the menu and the environment scenes, and gives the ads a ready service.
    void BuildGame(const std::string& menu = MenuScene()) {
        // The level scenes hold a single empty object, because the menu tests only need a scene
        // that can be switched to.
        const char* level = R"({"objects": [{"name": "Level"}]})";
        Build({{"MainMenu", menu}, {"1_scifi1", level}, {"2_scifi2", level}, {"3_scifi3", level}});
        ads().Init(kTestSignature, true, true, AdsPlatform::GooglePlay);
    }
    // Loads the menu and runs its first frame. Pictures and sounds are made here, not read from files.
    void OpenMenu() {
        Open("MainMenu");
        // The assets go in after the scene has loaded, since the menu and sound objects do not
        // exist earlier, and before the first frame, so that frame already finds them.
        SetMenuAssets();
        Frames(1);
    }
    void SetMenuAssets() {
        MainMenuManager& m = Menu();
        // The order matters to code that picks by index: off is at 0 and on is at 1.
        m.onOffSprites = {off, on};
        m.flagsSprites = flags;
        m.bgSprite = bg;
        // The pointer is used without a check, so a scene with an MMSoundHandler must be loaded
        // before this is called. The same holds for Menu() above.
        MMSoundHandler& s = *MMSoundHandler::Instance.Get();
        s.clips = music;
        s.clickClip = clicks;
    }

    // Runs frames until a background load has switched to the scene.
    void WaitForScene(const std::string& name) {
        // Gives up after 60 frames, so a load that never finishes fails the test instead of
        // hanging it. The assertion leaves only this helper; the calling test carries on after a
        // failure.
        for (int i = 0; i < 60 && Active() != name; ++i) Frames(1);
        ASSERT_EQ(Active(), name);
    }

    // Looks the instance up on each call, so the result is right after a scene change. A reference
    // kept from before the change should not be used afterwards.
    MainMenuManager& Menu() { return *MainMenuManager::Instance.Get(); }
    UserStatsHolder& Record() { return *UserStatsHolder::Instance.Get(); }
    ProfileStore& prefs() { return world().prefs(); }
    std::string Label(std::string_view path) { return Comp<Text>(path).text; }
    // Reads the object's own flag and leaves its parents out, so a child can count as shown while
    // a parent is inactive.
    bool Shown(std::string_view path) { return Obj(path).activeSelf(); }
    bool Interactable(std::string_view path) { return Comp<Button>(path).interactable; }

    // Three separate sprites, so that a test can tell from an image which of them was assigned.
    AssetRef<Sprite> off{std::make_shared<Sprite>()}, on{std::make_shared<Sprite>()},
        bg{std::make_shared<Sprite>()};
    std::vector<AssetRef<Sprite>> flags;
    std::vector<AssetRef<AudioClip>> music, clicks;
};

}  // namespace ss::test
