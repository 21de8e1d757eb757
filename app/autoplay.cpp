#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/autoplay_pilot.h"
#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_binding.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "game/armoury/inventory_handler.h"
#include "game/level/level_placement_manager.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"

namespace ss {
namespace {

// A person needs a moment between taps, and panels animate in.
constexpr double kTapInterval = 0.3;
// A mission that runs longer than this is given up as lost.
constexpr double kMissionTimeout = 600;
// The longest a run may stay on one screen outside a mission, or on a mission's end screen.
constexpr double kIdleTimeout = 60;

// The armoury's weapons from the cheapest up; 8 is the grenade stock, not a weapon.
constexpr int kFirstShopWeapon = 3;
constexpr int kLastShopWeapon = 7;

// The environments' scenes are named after their number ("1_scifi1").
bool IsLevelScene(const std::string& name) {
    return !name.empty() && name[0] >= '1' && name[0] <= '9';
}

}  // namespace

struct Autoplay::Impl {
    World& world;
    const AppOptions& options;
    std::ostream& out;
    AutoplayPilot pilot;

    int played = 0, won = 0, kills = 0;
    double gameTime = 0;
    bool finished = false;
    bool failed = false;

    // The mission under way.
    bool inMission = false;
    bool missionOver = false;
    double missionStart = 0;
    int env = 0, level = 0;
    // What the mission cost: health lost, shots and grenades spent (seen frame by frame).
    float damageTaken = 0, lastHealth = -1;
    int grenadesUsed = 0, lastGrenades = -1;
    std::string scene;

    double nextTap = 0;
    double lastActivity = 0;  // when the screen last changed
    // The armoury visit before each mission, once.
    bool shopped = false;
    int buying = -1;             // the weapon id being bought
    bool lastPageFound = false;  // the level panel's newest open level is on the page shown

    // The line that tells a terminal how the mission goes, rewritten in place; empty when none is shown.
    std::string progressShown;

    Impl(World& w, const AppOptions& o, std::ostream& s) : world(w), options(o), out(s), pilot(w) {}

    // One line of the run's own output, over the progress line if one is shown.
    void Say(const std::string& line) {
        if (!progressShown.empty()) out << "\r\033[K";
        progressShown.clear();
        out << line << "\n";
        out.flush();
    }

    int KillsSoFar() const {
        auto* lpm = world.FindObjectOfType<LevelPlacementManager>();
        return lpm ? std::max(0, lpm->enemiesInLevel - std::max(0, lpm->remainingEnemy)) : 0;
    }

    // While a mission plays on a terminal: where it stands, in whole game seconds.
    void Progress() {
        if (!options.progressLine) return;
        char line[160];
        std::snprintf(line, sizeof line, "mission %d: environment %d level %d, %d s, %d kills", played + 1,
                      env, level, static_cast<int>(Now() - missionStart), KillsSoFar());
        if (line == progressShown) return;
        progressShown = line;
        out << "\r" << line << "\033[K";
        out.flush();
    }

    double Now() const { return world.time().unscaledTime; }

    GameObject* Usable(std::string_view path) const {
        GameObject* o = world.Find(path);
        if (!o || !o->activeInHierarchy()) return nullptr;
        auto* b = o->GetComponent<Button>();
        return b && b->IsInteractable() ? o : nullptr;
    }

    // Taps a control if it can be tapped now; one tap per moment.
    bool Tap(std::string_view path) {
        if (Now() < nextTap) return false;
        GameObject* o = Usable(path);
        if (!o) return false;
        auto* ui = world.GetService<UiSystem>();
        if (!ui || !ui->Click(*o->GetComponent<Button>())) return false;
        nextTap = Now() + kTapInterval;
        return true;
    }

    // The button on screen whose click calls `method` with `arg`, if it can be tapped.
    Button* ButtonCalling(std::string_view method, int arg) const {
        for (Button* b : world.FindObjectsOfType<Button>())
            for (const UiBinding& u : b->onClick)
                if (u.method == method && std::holds_alternative<int>(u.arg) && std::get<int>(u.arg) == arg)
                    return b->IsInteractable() ? b : nullptr;
        return nullptr;
    }

    bool TapButton(Button* b) { return b && Tap(b->gameObject().path()); }

    int Cash() const { return world.prefs().GetInt(keys::currentCash); }

    void Finish(bool runFailed) {
        pilot.ReleaseAll();
        failed = failed || runFailed;
        finished = true;
        char line[160];
        std::snprintf(line, sizeof line,
                      "autoplay: %d of %d missions won, %d kills, %.1f s of game time, cash %d", won, played,
                      kills, gameTime, Cash());
        Say(line);
    }

    void EndMission(bool missionWon, const char* how) {
        pilot.ReleaseAll();
        const int missionKills = KillsSoFar();
        const double seconds = Now() - missionStart;
        ++played;
        won += missionWon ? 1 : 0;
        kills += missionKills;
        gameTime += seconds;
        char line[200];
        std::snprintf(line, sizeof line,
                      "mission %d: environment %d level %d %s in %.1f s, %d kills, cash %d", played, env,
                      level, how, seconds, missionKills, Cash());
        Say(line);
        if (!options.recordFile.empty()) {
            int shots = 0;
            if (GameObject* player = world.FindWithTag("Player"))
                for (Weapon* w : player->GetComponentsInChildren<Weapon>(true)) shots += w->shotsFired();
            std::ofstream record(options.recordFile, std::ios::app);
            char row[200];
            std::snprintf(row, sizeof row, "%d,%d,%s,%.1f,%d,%.0f,%d,%d,%d\n", env, level,
                          missionWon ? "won" : (std::string(how) == "lost" ? "lost" : "stuck"), seconds,
                          missionKills, damageTaken, shots, grenadesUsed, Cash());
            record << row;
        }
        missionOver = true;
        lastActivity = Now();
    }

    bool Step() {
        if (finished) return false;
        const std::string active = world.sceneManager().activeSceneName();
        if (active != scene) {
            scene = active;
            lastActivity = Now();
            nextTap = Now() + kTapInterval;
        }
        if (scene == "Consent") {
            Tap("/ConsentCanvas/Consent/Dialog/BtnYes");
        } else if (scene == "MainMenu") {
            Menu();
        } else if (IsLevelScene(scene)) {
            Level();
        }
        if (finished) return false;
        // Menus and splash screens take seconds; a minute there means the way on is blocked (a
        // level that does not load, a control that does nothing).
        if (!inMission && Now() - lastActivity > kIdleTimeout) {
            Say("autoplay: stuck in " + scene + " for " + std::to_string(static_cast<int>(kIdleTimeout)) +
                " s");
            Finish(true);
            return false;
        }
        return true;
    }

    // Dialogs first, then the armoury when it can sell something better, then a level.
    void Menu() {
        if (missionOver || inMission) {
            inMission = missionOver = false;
            shopped = false;
            lastPageFound = false;
            if (played >= options.missions) {
                Finish(won < played);
                return;
            }
        }
        for (const char* dialog : {"/MenuCanvas/Language/BtnOk", "/MenuCanvas/Armoury/Shop/NoCash/BtnOk"})
            if (Tap(dialog)) return;
        if (world.Find("/MenuCanvas/Armoury") && world.Find("/MenuCanvas/Armoury")->activeInHierarchy()) {
            Shop();
            return;
        }
        if (!shopped && AffordableUpgrade() >= 0) {
            if (Tap("/MenuCanvas/MMPanel/BtnArmoury")) return;
        }
        if (Usable("/MenuCanvas/MMPanel/BtnPlay")) {
            Tap("/MenuCanvas/MMPanel/BtnPlay");
            return;
        }
        GameObject* levels = world.Find("/MenuCanvas/LevelPanel");
        if (levels && levels->activeInHierarchy()) {
            PickLevel();
            return;
        }
        GameObject* envs = world.Find("/MenuCanvas/EnvPanel");
        if (envs && envs->activeInHierarchy()) PickEnvironment();
    }

    void PickEnvironment() {
        if (options.environment > 0) {
            Button* b = ButtonCalling("OnEnvSelection", options.environment);
            if (!b && Now() >= nextTap) {
                Say("autoplay: environment " + std::to_string(options.environment) + " is not open");
                Finish(true);
                return;
            }
            TapButton(b);
            return;
        }
        for (int e = 3; e >= 1; --e)
            if (Button* b = ButtonCalling("OnEnvSelection", e)) {
                TapButton(b);
                return;
            }
    }

    // The newest open level: the highest one on the shown page that can be tapped; when the
    // whole page is open, the next page may hold more.
    void PickLevel() {
        Button* newest = nullptr;
        int newestLevel = 0;
        bool lastOnPageOpen = false;
        int pageLast = 0;
        for (Button* b : world.FindObjectsOfType<Button>())
            for (const UiBinding& u : b->onClick) {
                if (u.method != "GetClickLevelID" || !std::holds_alternative<int>(u.arg)) continue;
                int n = std::get<int>(u.arg);
                if (n > pageLast) {
                    pageLast = n;
                    lastOnPageOpen = b->IsInteractable();
                }
                if (b->IsInteractable() && n > newestLevel) {
                    newest = b;
                    newestLevel = n;
                }
            }
        if (!newest) {
            // Paged past the newest level: it is the last of the page before.
            lastPageFound = true;
            Tap("/MenuCanvas/LevelPanel/BtnBackPage");
            return;
        }
        if (lastOnPageOpen && !lastPageFound && Usable("/MenuCanvas/LevelPanel/BtnNextPage") &&
            pageLast < 60) {
            Tap("/MenuCanvas/LevelPanel/BtnNextPage");
            return;
        }
        TapButton(newest);
    }

    // How the armoury's bars rate a weapon for a fight at any distance: damage, rate of fire and range.
    static float Rating(const InventoryHandler& shop, int id) {
        auto bar = [&](const std::vector<float>& v) {
            return static_cast<size_t>(id) < v.size() ? v[id] : 0.0f;
        };
        return bar(shop.damage_) * bar(shop.rateOfFire_) * bar(shop.range_);
    }

    // The weapon, not owned yet, that the cash buys and that rates best above the equipped one, or -1.
    int AffordableUpgrade() const {
        auto* shop = world.FindObjectOfType<InventoryHandler>(true);
        if (!shop) return -1;
        static constexpr const char* owned[] = {keys::isMp5, keys::isAK47, keys::isAdShotGun, keys::isHMG,
                                                keys::isGatling};
        int best = -1;
        float bestRating = Rating(*shop, world.prefs().GetInt(keys::EW));
        for (int id = kFirstShopWeapon; id <= kLastShopWeapon; ++id) {
            if (world.prefs().GetInt(owned[id - kFirstShopWeapon]) == 1) continue;
            size_t i = static_cast<size_t>(id);
            if (i >= shop->weaponsAmount.size() || shop->weaponsAmount[i] > Cash()) continue;
            if (float r = Rating(*shop, id); r > bestRating) {
                best = id;
                bestRating = r;
            }
        }
        return best;
    }

    // In the armoury: pick the weapon, buy it, equip it, and leave.
    void Shop() {
        auto* shop = world.FindObjectOfType<InventoryHandler>();
        if (buying < 0 && !shopped) buying = AffordableUpgrade();
        if (!shop || buying < 0 || shopped) {
            shopped = true;
            buying = -1;
            Tap("/MenuCanvas/Armoury/BtnBack");
            return;
        }
        if (shop->selectedWeaponID != buying) {
            Tap("/MenuCanvas/Armoury/Shop/Entry" + std::to_string(buying));
            return;
        }
        if (Tap("/MenuCanvas/Armoury/Shop/BtnBuy")) return;
        if (world.prefs().GetInt(keys::EW) == buying) {
            Say("autoplay: bought and equipped weapon " + std::to_string(buying) + ", cash " +
                std::to_string(Cash()));
            shopped = true;
            return;
        }
        Tap("/MenuCanvas/Armoury/Shop/BtnSelect");
    }

    // Health only falls by damage, the grenade stock only by throws while a mission runs.
    void Account() {
        if (GameObject* player = world.FindWithTag("Player"))
            if (auto* body = player->GetComponent<PlayerDamageHandler>()) {
                if (lastHealth >= 0 && body->health < lastHealth) damageTaken += lastHealth - body->health;
                lastHealth = body->health;
            }
        int grenades = world.prefs().GetInt(keys::GrenadeCounter);
        if (lastGrenades >= 0 && grenades < lastGrenades) grenadesUsed += lastGrenades - grenades;
        lastGrenades = grenades;
    }

    void Level() {
        if (!inMission) {
            inMission = true;
            missionOver = false;
            missionStart = Now();
            // What the menu recorded for the level it loaded.
            UserStatsHolder* record = UserStatsHolder::Instance.Get();
            env = record ? record->selectedEnvID : 0;
            level = record ? record->selectedLevelID : 0;
            damageTaken = 0;
            lastHealth = -1;
            grenadesUsed = 0;
            lastGrenades = -1;
        }
        if (!missionOver) Account();
        GameObject* complete = world.Find("/MainCanvas/MissionComplete");
        GameObject* failedScreen = world.Find("/MainCanvas/MissionFailed");
        if (!missionOver) {
            if (complete && complete->activeInHierarchy()) {
                EndMission(true, "won");
            } else if (failedScreen && failedScreen->activeInHierarchy()) {
                EndMission(false, "lost");
            } else if (Now() - missionStart > kMissionTimeout) {
                EndMission(false, "timed out");
            } else {
                Tap("/MainCanvas/Tutorial/BtnOk");
                pilot.Drive();
                Progress();
                return;
            }
        }
        // The mission is over: take the reward, close the offers, back to the menu.
        for (const char* dialog : {"/MainCanvas/MissionComplete/RewardPanel/BtnOk",
                                   "/MainCanvas/MissionComplete/ModeUnlocked/BtnOk",
                                   "/MainCanvas/MissionComplete/OfferMP5/BtnLater",
                                   "/MainCanvas/MissionComplete/OfferAK47/BtnLater"})
            if (Tap(dialog)) return;
        if (played >= options.missions && won == played) {
            Finish(false);
            return;
        }
        if (played >= options.missions) {
            Finish(true);
            return;
        }
        // Won, lost, or given up through the pause menu.
        if (!Tap("/MainCanvas/MissionComplete/BtnMenu") && !Tap("/MainCanvas/MissionFailed/BtnMenu") &&
            !Tap("/MainCanvas/PausePanel/BtnMenu"))
            Tap("/MainCanvas/HUD/BtnPause");
        if (Now() - lastActivity > kIdleTimeout) {
            Say("autoplay: the mission's end screen offers no way back to the menu");
            Finish(true);
        }
    }
};

Autoplay::Autoplay(World& world, const AppOptions& options, std::ostream& out)
    : impl_(std::make_unique<Impl>(world, options, out)) {}
Autoplay::~Autoplay() = default;

bool Autoplay::BeforeFrame() {
    return impl_->Step();
}

int Autoplay::exitCode() const {
    return impl_->finished && !impl_->failed && impl_->won == impl_->played ? 0 : 1;
}

}  // namespace ss
