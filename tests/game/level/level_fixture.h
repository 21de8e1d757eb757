#pragma once
// A world with every module the level components meet, and a level scene built from a few
// choices: how many levels, which one is chosen, what each level holds.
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
#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_health.h"
#include "framework/framework_module.h"
#include "framework/services/analytics_service.h"
#include "game/level/level_handler.h"
#include "game/level/level_module.h"
#include "game/level/level_placement_manager.h"
#include "game/player/player_module.h"
#include "game/profile/profile_keys.h"
#include "game/profile/profile_module.h"
#include "support/world_fixture.h"

namespace ss::test::level {

// Counts the activations of its object.
class ActivationProbe : public Behaviour {
public:
    int enables = 0;
    double lastEnableTime = -1;
    void OnEnable() override {
        ++enables;
        lastEnableTime = time().time;
    }
};

// The level's sound manager plays these; the music's number is its index.
inline constexpr const char* kLevelClips[] = {"music0", "music1", "music2", "coin"};

inline void InstallLevelTestModules(World& w, const TempDir& content) {
    InstallEngine(w);
    InstallFramework(w);
    InstallProfileAndServices(w);
    InstallLevel(w);
    InstallPlayer(w);
    w.registry().Register<ActivationProbe>("ActivationProbe");
    w.assets().SetContentRoot(content.path());
    WavSpec blip;
    blip.samples.assign(800, 100);
    for (const char* clip : kLevelClips) content.Write(std::string("audio/") + clip + ".wav", MakeWav(blip));
    content.Write("textures/sound.png", ReadTestData("ui/checker.png"));
}

struct LevelSceneOptions {
    int env = 1;
    int level = 1;          // the record's selectedLevelID
    int clickedLevel = -1;  // the profile's "ClickedLevel"; the level when negative
    int levels = 3;
    std::string bombInLevel = "[0, 0, 0]";
    // The content of every level child (its "children" array); two spawn points by default.
    std::string levelChildren = R"([
        {"name": "Start", "transform": {"position": [5, 0, 5]}},
        {"name": "EnemiesPos", "children": [
            {"name": "P1", "transform": {"position": [10, 0, 0]}, "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]},
            {"name": "P2", "transform": {"position": [-10, 0, 0]}, "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]}]}])";
    std::string handlerFields{};  // more fields of every LevelHandler, with a leading comma
    std::string extraRoots{};     // more root objects, with a leading comma
};

// The level's sound manager with the clips of kLevelClips.
inline constexpr const char* kSoundManager =
    R"({"name": "SoundManager", "tag": "GP_SoundManager", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "GamePlaySoundHandler", "otherSource": "/SoundManager#AudioSource",
     "BGSoundsEffect": ["audio/music0.wav", "audio/music1.wav", "audio/music2.wav"], "coinEffect": "audio/coin.wav",
     "btnSoundImage": "/SoundManager/Button#Image", "OnOffSprites": ["textures/sound.png", "textures/sound.png"]}],
     "children": [{"name": "Button", "components": [{"type": "Image"}]}]})";

// An enemy template: the agent at the root, its body mesh at child 0 / child 1.
inline std::string AgentObject(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "AiBehaviour"}, {"type": "AiHealth"})" +
           extra +
           R"(], "children": [{"name": "Model", "children": [{"name": "Hips"},
                {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]}]}]})";
}

inline std::string LevelScene(const LevelSceneOptions& o) {
    std::string levels;
    for (int i = 0; i < o.levels; ++i) {
        if (i) levels += ", ";
        levels +=
            R"({"name": "L)" + std::to_string(i + 1) +
            R"(", "active": false, "components": [{"type": "LevelHandler", "Player": "/Player", "playerPos": "./Start")" +
            o.handlerFields + R"(}], "children": )" + o.levelChildren + "}";
    }
    return R"({"objects": [
        {"name": "Record", "tag": "MainDataHolder", "components": [{"type": "UserStatsHolder",
            "selectedEnvID": )" +
           std::to_string(o.env) + R"(, "selectedLevelID": )" + std::to_string(o.level) + R"(}]},
        {"name": "Player", "tag": "Player", "components": [{"type": "PlayerDamageHandler"}, {"type": "PlayerEventHandler"},
            {"type": "FpsHud"}, {"type": "PainHud"}, {"type": "PlayerManager", "missionFailedScreen": "/MissionFailed",
             "healthBar": "/Hud/HealthBar#Image", "levelManager": "/LevelManager#LevelManagerScript",
             "crossHair": "/Hud/Crosshair"}],
         "children": [{"name": "Camera", "components": [{"type": "FpsCamera"}]}]},
        {"name": "LevelManager", "tag": "LevelManager", "components": [{"type": "LevelManagerScript",
            "painHud": "/Player#PainHud"}]},
        )" +
           std::string(kSoundManager) + R"(,
        {"name": "MissionFailed", "active": false, "components": [{"type": "ActivationProbe"}]},
        {"name": "Templates", "active": false, "children": [)" +
           AgentObject("Goon") + ", " + AgentObject("Goon") + ", " + AgentObject("Boss") + ", " +
           AgentObject("OtherBoss") + R"(]},
        {"name": "Hud", "children": [{"name": "LevelLabel", "components": [{"type": "Text"}]},
                                     {"name": "HealthBar", "components": [{"type": "Image"}]},
                                     {"name": "Crosshair"},
                                     {"name": "EnemiesLabel", "components": [{"type": "Text"}]}]},
        {"name": "MissionComplete", "active": false, "components": [{"type": "ActivationProbe"}]},
        {"name": "Levels", "tag": "LevelPlacementManager", "components": [{"type": "LevelPlacementManager",
            "bombInLevel": )" +
           o.bombInLevel + R"(,
            "goons": ["/Templates/Goon"],
            "goonBodyMaterials": [{"color": [1, 0, 0]}, {"color": [0, 0, 1]}],
            "boss": ["/Templates/Boss", "/Templates/OtherBoss"],
            "bossBodyMaterials": [{"color": [0, 1, 0]}],
            "missionCompleteScreenObject": "/MissionComplete",
            "LevelCounter": "/Hud/LevelLabel#Text", "EnemiesCounter": "/Hud/EnemiesLabel#Text"}],
         "children": [)" +
           levels + R"(]})" + o.extraRoots + R"(
    ]})";
}

class LevelFixture : public WorldFixture {
protected:
    TempDir content;
    LevelFixture() { InstallLevelTestModules(world(), content); }

    // A fresh world with its own seed, for draws that depend on it.
    void Restart(uint64_t seed) {
        logs_.reset();
        world_ = std::make_unique<World>(seed);
        logs_ = std::make_unique<LogCapture>(world_->log());
        InstallLevelTestModules(world(), content);
    }

    void LoadLevel(const LevelSceneOptions& o) {
        world().prefs().SetInt(keys::ClickedLevel, o.clickedLevel < 0 ? o.level : o.clickedLevel);
        world().prefs().SetInt(keys::isSound, 1);  // as after a visit of the menu
        LoadScene(LevelScene(o));
    }

    LevelPlacementManager& Lpm() { return Comp<LevelPlacementManager>("/Levels"); }
    // How often a clip (by its name) was started.
    int Played(const char* clip) {
        return dynamic_cast<SilentAudioBackend&>(world().Service<AudioSystem>().backend()).StartsOf(clip);
    }
    LevelHandler& Handler() { return *LevelHandler::instance.Get(); }

    // Spawned agents still in the scene (the dead go at the end of their frame).
    std::vector<AiHealth*> Agents() {
        std::vector<AiHealth*> out;
        for (AiHealth* h : world().FindObjectsOfType<AiHealth>())
            if (h->gameObject().parent() == nullptr) out.push_back(h);
        return out;
    }
    // Kills an agent as a shot would and lets the frame end.
    void Kill(GameObject& agent) {
        agent.GetComponent<AiHealth>()->ApplyDamage(1000);
        Frames(1);
    }

    std::vector<std::string> ProgressionTexts() {
        std::vector<std::string> out;
        for (const auto& e : world().GetService<AnalyticsService>()->progressionEvents())
            out.push_back(e.text);
        return out;
    }
};

}  // namespace ss::test::level
