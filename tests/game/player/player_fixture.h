/*
 * Turns a few options into the JSON text of a whole level and loads it into a world where the
 * engine, framework and game modules are installed. The constructor prepares modules, assets and
 * profile once per test; a test may then change the profile or write more files, and calls
 * LoadLevel when both are ready. The accessors look their objects up afresh at each call, so they
 * follow a reload, but they need a loaded level. Sounds go to a silent backend whose voices the
 * tests can read.
 */
#pragma once
// A world with every module the player components meet, a content folder with small clips and
// pictures, a fresh profile, and a level scene built from a few choices.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/wav_builder.h"
#include "engine/engine_module.h"
#include "engine/store/profile_store.h"
#include "engine/ui/image.h"
#include "framework/ai/ai_module.h"
#include "framework/fps/fps_input.h"
#include "framework/fps/fps_module.h"
#include "framework/fps/weapon_handler.h"
#include "framework/services/services_module.h"
#include "game/player/level_manager_script.h"
#include "game/player/player_module.h"
#include "game/profile/gameplay_statistic.h"
#include "game/profile/profile_keys.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test {

// The string options are pasted unchecked into the scene text after an existing element. That is
// why they begin with a comma, and why an empty one leaves the JSON valid.
struct LevelOptions {
    int level = 2;                   // the record's selectedLevelID
    std::string playerComponents{};  // more components of the player, with a leading comma
    std::string managerFields{};     // more fields of the LevelManagerScript, with a leading comma
    std::string extraRoots{};        // more root objects, with a leading comma
};

inline std::string LevelScene(const LevelOptions& o) {
    std::string weapons;
    // The weapons become children of the camera and start inactive; the handler is left to draw
    // one. The separator goes before each entry but the first, since JSON allows no trailing
    // comma.
    for (const char* w : {"1Knife", "2Pistol", "3Shotgun", "4AssaultRifle", "5GrenadeThrow",
                          "6HeavyMachineGun", "7GatlingGun", "8AssaultSniper", "11GrenadeLauncherGun123"})
        weapons += std::string(weapons.empty() ? "" : ", ") + R"({"name": ")" + w +
                   R"(", "active": false, "components": [{"type": "Weapon", "fireRate": 10}]})";
    std::string icons;
    // One icon for each of the eight names below, matched by position. The files icon0 to icon7
    // have to be in kPictures.
    for (int i = 0; i < 8; ++i)
        icons += std::string(i ? ", " : "") + "\"textures/icon" + std::to_string(i) + ".png\"";
    // The position in this list is the ID that the switcher takes, and it differs from the order
    // of the weapon objects: ID 1 is 3Shotgun and ID 2 is 2Pistol. 5GrenadeThrow has an object but
    // no entry here, so it has no ID in this list.
    const std::string names = R"(["1Knife", "3Shotgun", "2Pistol", "4AssaultRifle", "8AssaultSniper",
                                  "11GrenadeLauncherGun123", "6HeavyMachineGun", "7GatlingGun"])";
    // The extra roots go at the very end, after the sound manager, which the muting test relies
    // on. The pick-up starts inactive and its holder stands at 30, 30, well away from the player
    // at the origin, so it does not interfere with tests that are not about it.
    return R"({"objects": [
        {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder",
            "selectedEnvID": 1, "selectedLevelID": )" +
           std::to_string(o.level) + R"(}]},
        {"name": "LevelManager", "tag": "LevelManager", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "LevelManagerScript", "source": "/LevelManager#AudioSource", "headshot": "/Hud/Headshot",
             "headshotSoundEffect": "audio/headshot.wav", "explosionClip": "audio/explosion.wav",
             "fireEffects": ["audio/shot1.wav", "audio/shot2.wav"], "btnClick": "audio/click.wav",
             "btnFire": "/Hud/BtnFire", "painHud": "/Player#PainHud",
             "pauseSoundToggle": "/Hud/SoundToggle#Toggle", "toggleCheckMark": "/Hud/SoundToggle/CheckMark",
             "tutorialScreen": "/Hud/Tutorial", "btnAutoFireImage": "/Hud/BtnAutoFire#Image",
             "OnOffSprites": ["textures/off.png", "textures/on.png"],
             "btnSensivity": ["/Hud/Sens0#Image", "/Hud/Sens1#Image", "/Hud/Sens2#Image"],
             "color": [[0.5, 0.5, 0.5, 1], [1, 1, 0, 1]],
             "weaponPickUp": "/PickHolder/PickUp", "weaponPickHolder": "/PickHolder",
             "equipName": "/Hud/EquipName#Text", "loadingScreen": "/Hud/Loading")" +
           o.managerFields + R"(}]},
        {"name": "Player", "tag": "Player", "layer": 8, "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "CharacterController", "radius": 0.4, "height": 2}, {"type": "PlayerEventHandler"},
            {"type": "FpsInput"}, {"type": "WeaponHandler"}, {"type": "TouchLook"}, {"type": "PainHud"},
            {"type": "ToGetActiveWeaponStatus"})" +
           o.playerComponents + R"(],
         "children": [{"name": "Camera", "transform": {"position": [0, 0.7, 0]},
                       "components": [{"type": "FpsCamera"}, {"type": "Camera"}, {"type": "Crosshair"}],
                       "children": [)" +
           weapons + R"(]}]},
        {"name": "Hud", "children": [
            {"name": "BtnFire", "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "BtnAim", "components": [{"type": "Image"}]},
            {"name": "BtnAutoFire", "components": [{"type": "Image"}]},
            {"name": "BtnGAutoFire", "components": [{"type": "Image"}, {"type": "BtnAutoFireHander",
                "btnGAutoFire": "/Hud/BtnGAutoFire#Image", "btnAutoFireSprite": ["textures/goff.png", "textures/gon.png"]}]},
            {"name": "Sens0", "components": [{"type": "Image"}]},
            {"name": "Sens1", "components": [{"type": "Image"}]},
            {"name": "Sens2", "components": [{"type": "Image"}]},
            {"name": "SoundToggle", "components": [{"type": "Toggle", "graphic": "/Hud/SoundToggle/CheckMark#Image",
                "onValueChanged": [{"target": "/LevelManager", "method": "OnSoundToggle", "arg": "/Hud/SoundToggle"}]}],
             "children": [{"name": "CheckMark", "components": [{"type": "Image"}]}]},
            {"name": "Tutorial", "active": false},
            {"name": "Headshot", "active": false},
            {"name": "EquipName", "components": [{"type": "Text"}]},
            {"name": "Loading", "active": false},
            {"name": "BtnGrenade", "components": [{"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "Frame", "children": [{"name": "Indicator", "active": false,
                                                           "components": [{"type": "Image"}]}]}]},
            {"name": "GrenadeLabel", "components": [{"type": "Text"}]},
            {"name": "WeaponIcon", "components": [{"type": "Image"}]},
            {"name": "WeaponPanel", "active": false},
            {"name": "BtnSound", "components": [{"type": "Image"}]}]},
        {"name": "Switcher", "components": [{"type": "SwtichingWeaponsScript", "weaponsID": )" +
           names + R"(, "weaponIconArray": [)" + icons + R"(], "weaponNameArray": )" + names + R"(,
            "weaponIcon": "/Hud/WeaponIcon#Image", "levelManager": "/LevelManager#LevelManagerScript",
            "btnFocus": "/Hud/BtnAim", "btnAutoFire": "/Hud/BtnAutoFire",
            "weaponSwitchingPanel": "/Hud/WeaponPanel", "env": "/Env"}]},
        {"name": "Env", "active": false},
        {"name": "SoundManager", "tag": "GP_SoundManager", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "GamePlaySoundHandler", "otherSource": "/SoundManager/Effects#AudioSource",
             "BGSoundsEffect": ["audio/music0.wav", "audio/music1.wav", "audio/music2.wav"],
             "deathClip": ["audio/death1.wav", "audio/death2.wav"], "plantingSound": "audio/plant.wav",
             "explosionEffect": "audio/boom.wav", "coinEffect": "audio/coin.wav", "throwSoundEffect": "audio/throw.wav",
             "btnSoundImage": "/Hud/BtnSound#Image", "OnOffSprites": ["textures/soundoff.png", "textures/soundon.png"]}],
         "children": [{"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
        {"name": "Grenades", "components": [{"type": "GranadeController", "btnGrenade": "/Hud/BtnGrenade",
            "nogrenadeSprite": "textures/nogrenade.png", "btnFire": "/Hud/BtnFire",
            "grenadeQuantity": "/Hud/GrenadeLabel#Text"}]},
        {"name": "PickHolder", "transform": {"position": [30, 0, 30]}, "children": [
            {"name": "PickUp", "active": false, "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1},
                {"type": "InGameWeaponPickupScript", "weaponOrgGameID": [3, 6], "weaponModels": ["./ModelA", "./ModelB"],
                 "pickupGameObject": "."}],
             "children": [{"name": "ModelA"}, {"name": "ModelB"}]}]})" +
           o.extraRoots + R"(
    ]})";
}

// Names of the clips and pictures the scenes use; each file is its own asset.
inline const std::vector<std::string> kClips = {
    "headshot", "explosion", "shot1", "shot2", "click", "music0", "music1", "music2", "death1", "death2",
    "plant",    "boom",      "coin",  "throw", "vo0",   "vo1",    "vo2",    "count1", "count2", "count3",
    "count4",   "count5",    "step1", "step2", "up",    "out",    "in",     "down",   "ready"};
// The constructor writes the same image under each of these names, so pictures can be told apart
// by file name but not by content. A picture newly named in LevelScene has to be added here as
// well.
inline const std::vector<std::string> kPictures = {
    "off",   "on",    "goff",  "gon",   "nogrenade", "soundoff", "soundon", "cross",
    "icon0", "icon1", "icon2", "icon3", "icon4",     "icon5",    "icon6",   "icon7"};

class PlayerFixture : public WorldFixture {
protected:
    // Modules are installed before a test can load a scene, as the scene text names component
    // types from them. The profile is filled here and not in LoadLevel, so values a test sets
    // before loading are kept, and so are those from an earlier load in the same test.
    PlayerFixture() {
        InstallEngine(world());
        InstallFrameworkServices(world());
        InstallFps(world());
        InstallAi(world());
        InstallProfileAndServices(world());
        InstallPlayer(world());
        world().assets().SetContentRoot(content.path());
        WavSpec one;
        // The length matters to LastClip and LastVoice, which see only sounds that are still
        // playing: a test has to ask within a second of the start.
        one.samples.assign(8000, 100);  // a second at 8 kHz
        for (const std::string& c : kClips) content.Write("audio/" + c + ".wav", MakeWav(one));
        const std::string png = ReadTestData("ui/checker.png");
        for (const std::string& p : kPictures) content.Write("textures/" + p + ".png", png);
        // A profile after its first run and a visit of the menu, which switches the sound on.
        for (const ProfileDefault& d : FirstRunDefaults()) {
            if (const int* i = std::get_if<int>(&d.value))
                prefs().SetInt(d.key, *i);
            else
                prefs().SetString(d.key, std::get<std::string_view>(d.value));
        }
        // Set after the loop so that it wins over a first-run default for the same key. A test of
        // the muted level writes 0 over it before loading.
        prefs().SetInt(keys::isSound, 1);
    }

    ProfileStore& prefs() { return world().prefs(); }
    // This can be called several times in one test to start the level again with another profile.
    // Work done at the level's start shows after the next frame, so most callers run one before
    // checking.
    void LoadLevel(const LevelOptions& o = {}) { LoadScene(LevelScene(o)); }

    // The static instance is read at each call, so after a scene change this gives the new
    // manager. A reference kept from before the change must not be used. Without a loaded level
    // there is nothing to dereference.
    LevelManagerScript& Manager() { return *LevelManagerScript::instance.Get(); }
    FpsInput& Input() { return *FpsInput::Instance.Get(); }
    WeaponHandler& Handler() { return Comp<WeaponHandler>("/Player"); }
    // The picture an image shows, by its file name.
    std::string SpriteOf(std::string_view path) {
        // An image without a sprite gives an empty string, so tests can check for "no picture" in
        // the same way; "textures/goff.png" gives "goff".
        const auto& s = Comp<Image>(path).sprite;
        return s ? std::filesystem::path(s->path).stem().string() : std::string();
    }

    SilentAudioBackend& Backend() {
        // The cast to a reference throws std::bad_cast if another backend is in use, so a wrong
        // setup fails here and not in a later comparison.
        return dynamic_cast<SilentAudioBackend&>(world().GetService<AudioSystem>()->backend());
    }
    // The clip of the sound started last, while it still sounds.
    std::string LastClip() {
        // The last entry of the container is taken as the newest voice, which holds as long as
        // later sounds get higher keys.
        const auto& voices = Backend().voices();
        return voices.empty() ? std::string() : voices.rbegin()->second.clip->name();
    }
    // Null when nothing is sounding. The pointer leads into the backend's own container, so read
    // it straight after the sound starts and do not keep it across frames in which the voice may
    // end.
    const SilentAudioBackend::Voice* LastVoice() {
        const auto& voices = Backend().voices();
        return voices.empty() ? nullptr : &voices.rbegin()->second;
    }

    // As a member it is constructed before the constructor's body runs, which already needs its
    // path.
    TempDir content;
};

}  // namespace ss::test
