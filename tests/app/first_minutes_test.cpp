// A new player's first minutes with the game's own content: the menu, the armoury, the level HUD
// and the level flow, driven through the UI's hit test the way a finger or the mouse reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/profile_store.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_binding.h"
#include "engine/ui/ui_system.h"
#include "framework/ai/ai_health.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/weapon.h"
#include "game/level/level_handler.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/objectives/navigation_manager.h"
#include "game/player/level_manager_script.h"
#include "game/player/swtiching_weapons_script.h"
#include "game/profile/profile_keys.h"
#include "game/profile/user_stats_holder.h"
#include "support/world_fixture.h"

namespace ss::test {
namespace {

class FirstMinutesTest : public WorldFixture {
protected:
    FirstMinutesTest() {
        AppOptions o;
        o.contentDir = SS_CONTENT_DIR;
        o.profilePath = profileDir / "profile.db";
        logs_.reset();
        world_ = CreateGameWorld(o);
        logs_ = std::make_unique<LogCapture>(world_->log());
    }
    ~FirstMinutesTest() override {
        logs_.reset();
        world_.reset();
    }

    // The menu as a returning player sees it: consent given, language chosen.
    void EnterMenu() {
        world().prefs().SetInt(keys::IsFirstTime, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
        Frames(1);  // the first-run defaults are written
        world().prefs().SetInt(keys::LanguageSelectionT, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("MainMenu"));
        Frames(2);
    }

    // A level entered as from the menu.
    void EnterLevel(int env, int level) {
        world().prefs().SetInt(keys::IsFirstTime, 1);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
        UserStatsHolder::Instance.Get()->selectedEnvID = env;
        UserStatsHolder::Instance.Get()->selectedLevelID = level;
        world().prefs().SetInt(keys::ClickedLevel, level);
        ASSERT_TRUE(world().sceneManager().LoadSceneNow(world().sceneManager().buildScenes()[2 + env]));
        Frames(2);
    }

    // A tap at the centre of the object's screen rectangle, through the UI's hit test.
    void Tap(std::string_view path) {
        auto* rect = Obj(path).GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        ASSERT_TRUE(Obj(path).activeInHierarchy()) << path << " is not shown";
        world().GetService<UiSystem>()->Tap(rect->ScreenRect().center());
        Frames(1);
    }

    // The element a tap at the centre of `path` lands on (null: none).
    Graphic* HitAtCentreOf(std::string_view path) {
        return world().GetService<UiSystem>()->Raycast(
            Obj(path).GetComponent<RectTransform>()->ScreenRect().center());
    }

    std::vector<std::string> ActivePages() {
        std::vector<std::string> out;
        for (int p = 0; p < 4; ++p)
            if (Obj("/MenuCanvas/LevelPanel/Pages/Page" + std::to_string(p)).activeSelf())
                out.push_back("Page" + std::to_string(p));
        return out;
    }

    TempDir profileDir;
};

// Paging forward and leaving the panel must not leave the old page under the new one: the panel
// reopens on one page and level 1 is reachable by a tap.
TEST_F(FirstMinutesTest, LevelPanelReopensOnOnePageAndLevelOneStarts) {
    EnterMenu();
    world().prefs().SetInt(keys::PoolEnvProgress, 2);
    Tap("/MenuCanvas/MMPanel/BtnPlay");
    Tap("/MenuCanvas/EnvPanel/Env1");
    ASSERT_TRUE(Obj("/MenuCanvas/LevelPanel").activeInHierarchy());
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page0"});
    Tap("/MenuCanvas/LevelPanel/BtnNextPage");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page1"});
    Tap("/MenuCanvas/LevelPanel/BtnBack");
    ASSERT_TRUE(Obj("/MenuCanvas/EnvPanel").activeInHierarchy());
    Tap("/MenuCanvas/EnvPanel/Env1");
    EXPECT_EQ(ActivePages(), std::vector<std::string>{"Page0"});

    Tap("/MenuCanvas/LevelPanel/Pages/Page0/Level_2");
    EXPECT_EQ(UserStatsHolder::Instance.Get()->selectedLevelID, 2);
    EXPECT_TRUE(Obj("/MenuCanvas/Loading").activeSelf()) << "level 2 starts loading";
}

// Every control of the main panel and the top bar is reachable by a tap, SETTINGS included.
TEST_F(FirstMinutesTest, MainMenuControlsTakeTaps) {
    EnterMenu();
    for (const char* path :
         {"/MenuCanvas/TopBar/BtnSettings", "/MenuCanvas/MMPanel/BtnPlay", "/MenuCanvas/MMPanel/BtnArmoury",
          "/MenuCanvas/MMPanel/BtnRate", "/MenuCanvas/MMPanel/BtnMore", "/MenuCanvas/MMPanel/BtnQuit"}) {
        Graphic* hit = HitAtCentreOf(path);
        EXPECT_TRUE(hit && hit->GetComponentInParent<Button>() == Obj(path).GetComponent<Button>())
            << path << " is covered by " << (hit ? hit->gameObject().path() : "nothing");
    }
    Tap("/MenuCanvas/TopBar/BtnSettings");
    EXPECT_TRUE(Obj("/MenuCanvas/Settings").activeInHierarchy());
}

// Level 1's "how to play" card holds the level still while it is read: nothing moves, nothing
// hurts the player; its button resumes the level.
TEST_F(FirstMinutesTest, HowToPlayCardHoldsTheLevelWhileItIsRead) {
    EnterLevel(1, 1);
    ASSERT_TRUE(Obj("/MainCanvas/Tutorial").activeInHierarchy());
    const double before = world().time().time;
    const float health = Comp<PlayerDamageHandler>("/Player").health;
    Seconds(20);
    EXPECT_EQ(world().time().time, before) << "no game time passes under the card";
    EXPECT_EQ(Comp<PlayerDamageHandler>("/Player").health, health);
    // Pausing and resuming over the card (Esc, or the pause panel's RESUME) keeps it held.
    auto& manager = Comp<LevelManagerScript>("/MainCanvas/LevelManager");
    manager.RevertTime();
    manager.RevertTime();
    EXPECT_EQ(world().time().timeScale, 0.0);
    Tap("/MainCanvas/Tutorial/BtnOk");
    EXPECT_FALSE(Obj("/MainCanvas/Tutorial").activeInHierarchy());
    EXPECT_EQ(world().time().timeScale, 1.0);
    Seconds(1);
    EXPECT_GT(world().time().time, before + 0.9);
}

// The pause panel and the menu's settings both show the stored sensitivity step.
TEST_F(FirstMinutesTest, SensitivityButtonsShowTheStoredStep) {
    const Color unselected{0.35f, 0.38f, 0.42f, 1}, selected{1.0f, 0.62f, 0.1f, 1};
    auto expectStep = [&](const std::string& buttons, int step) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Comp<Image>(buttons + std::to_string(i)).color, i == step ? selected : unselected)
                << buttons << i;
    };
    EnterMenu();
    world().prefs().SetInt(keys::sensivity, 2);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("MainMenu"));
    Frames(1);
    expectStep("/MenuCanvas/Settings/Sensitivity", 2);
    world().prefs().SetInt(keys::sensivity, 0);
    EnterLevel(1, 2);
    expectStep("/MainCanvas/PausePanel/Sensitivity", 0);
}

// Cash labels show the stored balance after every change: the menu's top bar after a purchase in
// the armoury, the mission-complete screen and its weapon offers after the reward and after buying.
TEST_F(FirstMinutesTest, CashLabelsFollowTheStoredBalance) {
    EnterMenu();
    world().prefs().SetInt(keys::currentCash, 60000);
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("MainMenu"));
    Frames(1);
    Tap("/MenuCanvas/MMPanel/BtnArmoury");
    Tap("/MenuCanvas/Armoury/Shop/Entry5");
    Tap("/MenuCanvas/Armoury/Shop/BtnBuy");
    ASSERT_EQ(world().prefs().GetInt(keys::currentCash), 5000);
    Seconds(6);  // the armoury's own label counts down
    EXPECT_EQ(Comp<Text>("/MenuCanvas/Armoury/Shop/Cash/Amount").text, "5000");
    Tap("/MenuCanvas/Armoury/BtnBack");
    EXPECT_EQ(Comp<Text>("/MenuCanvas/TopBar/Cash/Amount").text, "5000");

    struct Offer {
        int level, cashBefore;
        const char* panel;
        int price;
    };
    for (const Offer& o : {Offer{4, 18000, "OfferMP5", 20000}, Offer{15, 40000, "OfferAK47", 45000}}) {
        SCOPED_TRACE(o.panel);
        world().prefs().SetInt(keys::currentCash, o.cashBefore);
        EnterLevel(1, o.level);
        Obj("/MainCanvas/MissionComplete").SetActive(true);
        Frames(1);
        const int paid = world().prefs().GetInt(keys::currentCash);
        ASSERT_GT(paid, o.cashBefore) << "the reward is paid";
        const std::string panel = std::string("/MainCanvas/MissionComplete/") + o.panel;
        ASSERT_TRUE(Obj(panel).activeInHierarchy());
        EXPECT_EQ(Comp<Text>(panel + "/TotalCoins").text, std::to_string(paid));
        EXPECT_EQ(Comp<Text>("/MainCanvas/MissionComplete/TotalCoins").text, std::to_string(paid));
        Tap(panel + "/BtnBuy");
        EXPECT_EQ(world().prefs().GetInt(keys::currentCash), paid - o.price);
        EXPECT_EQ(Comp<Text>(panel + "/TotalCoins").text, std::to_string(paid - o.price));
        for (int i = 0; i < 600 && world().sceneManager().activeSceneName() != "MainMenu"; ++i) Frames(1);
        ASSERT_EQ(world().sceneManager().activeSceneName(), "MainMenu") << "buying goes to the armoury";
    }
}

// The armour rewards show armour, each its own picture; the grenade reward its grenade.
TEST_F(FirstMinutesTest, RewardPanelShowsThePictureOfTheReward) {
    struct Case {
        int level;
        const char* text;
        const char* picture;
    };
    for (const Case& c : {Case{3, "2 Grenades.", "textures/weapon_grenade.png"},
                          Case{8, "2 Armory Helmets.", "textures/reward_helmet.png"},
                          Case{30, "2 Armory Jackets.", "textures/reward_jacket.png"}}) {
        SCOPED_TRACE(c.level);
        EnterLevel(1, c.level);
        Obj("/MainCanvas/MissionComplete").SetActive(true);
        Frames(1);
        ASSERT_TRUE(Obj("/MainCanvas/MissionComplete/RewardPanel").activeInHierarchy());
        EXPECT_EQ(Comp<Text>("/MainCanvas/MissionComplete/RewardPanel/Text").text, c.text);
        const auto& sprite = Comp<Image>("/MainCanvas/MissionComplete/RewardPanel/Icon").sprite;
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->path, c.picture);
    }
}

// No control of the menu promises what it does not do: the ad button offered "FREE CASH" and paid
// nothing.
TEST_F(FirstMinutesTest, MenuOffersNoCashItDoesNotPay) {
    EnterMenu();
    for (Text* t : world().FindObjectsOfType<Text>(true))
        EXPECT_EQ(t->text.find("FREE CASH"), std::string::npos) << t->gameObject().path();
    for (Button* b : world().FindObjectsOfType<Button>(true))
        for (const UiBinding& u : b->onClick)
            EXPECT_NE(u.method, "TriggerAds") << b->gameObject().path() << " only shows an advertisement";
}

// A fresh profile's slot-2 shotgun is the free starting one, a weapon every player owns; the
// armoury's shotgun (id 5) is its own, stronger weapon in the level.
TEST_F(FirstMinutesTest, StartingShotgunIsFreeAndTheArmourysIsItsOwnWeapon) {
    EnterMenu();
    ASSERT_EQ(world().prefs().GetString(keys::weaponTwo), "3Shotgun");
    ASSERT_EQ(world().prefs().GetInt(keys::isAdShotGun), 0);
    Tap("/MenuCanvas/MMPanel/BtnArmoury");
    EXPECT_TRUE(Comp<Button>("/MenuCanvas/Armoury/Loadout/Weapons/Free0").IsInteractable())
        << "the starting shotgun is not greyed";
    EXPECT_FALSE(Comp<Button>("/MenuCanvas/Armoury/Loadout/Weapons/Weapon5").IsInteractable())
        << "the armoury's shotgun is greyed until bought";
    Tap("/MenuCanvas/Armoury/Loadout/Slots/Slot1");
    Tap("/MenuCanvas/Armoury/Loadout/Slots/Slot2");
    Tap("/MenuCanvas/Armoury/Loadout/Weapons/Weapon0");  // knife into slot 2
    Tap("/MenuCanvas/Armoury/Loadout/Weapons/Free0");    // and the shotgun back
    EXPECT_EQ(world().prefs().GetString(keys::weaponTwo), "3Shotgun");

    EnterLevel(1, 2);
    auto& switcher = Comp<SwtichingWeaponsScript>("/WeaponSwitcher");
    ASSERT_GE(switcher.weaponsID.size(), 8u);
    const std::string bought = switcher.weaponsID[5];
    EXPECT_NE(bought, "3Shotgun");
    auto power = [&](const std::string& name) {
        const Weapon& w = Comp<Weapon>("/Player/Camera/" + name);
        return w.damage * static_cast<float>(w.pellets) * w.fireRate;
    };
    EXPECT_GT(power(bought), power("3Shotgun"));
    EXPECT_NE(std::find(switcher.weaponNameArray.begin(), switcher.weaponNameArray.end(), bought),
              switcher.weaponNameArray.end())
        << "the in-level weapon panel offers it";
}

// The chosen language applies to what the player reads, the loadout shows weapon names a player
// reads; the game's own texts stay as they are set and the composed ones keep their form.
TEST_F(FirstMinutesTest, ChosenLanguageTranslatesWhatThePlayerReads) {
    EnterMenu();
    UiSystem& ui = *world().GetService<UiSystem>();
    auto shown = [&](std::string_view path) { return ui.Translate(Comp<Text>(path).text); };
    EXPECT_EQ(shown("/MenuCanvas/MMPanel/BtnPlay/Label"), "PLAY");
    EXPECT_EQ(shown("/MenuCanvas/Armoury/Loadout/Slots/Slot2/Name"), "Shotgun");
    EXPECT_EQ(shown("/MenuCanvas/Armoury/Loadout/Weapons/Weapon6/Name"), "Heavy Machine Gun");

    Tap("/MenuCanvas/TopBar/BtnSettings");
    Tap("/MenuCanvas/Settings/BtnLanguage");
    Tap("/MenuCanvas/Language/Flag1");
    Tap("/MenuCanvas/Language/BtnOk");
    ASSERT_EQ(world().prefs().GetInt(keys::languageID), 1);
    EXPECT_EQ(Comp<Text>("/MenuCanvas/MMPanel/BtnPlay/Label").text, "PLAY") << "the game's text is kept";
    EXPECT_EQ(shown("/MenuCanvas/MMPanel/BtnPlay/Label"), "SPIELEN");
    EXPECT_EQ(shown("/MenuCanvas/Armoury/Loadout/Slots/Slot2/Name"), "Schrotflinte");
    EXPECT_EQ(shown("/MenuCanvas/EnvPanel/Env1/Progress"), "1/10");
    EXPECT_EQ(ui.Translate("EQUIPPED"), "AUSGERÜSTET");

    world().prefs().SetInt(keys::languageID, 3);
    EnterLevel(1, 2);
    EXPECT_EQ(shown("/MainCanvas/HUD/LevelBox/LevelCaption"), "NIVEAU");
    EXPECT_EQ(shown("/MainCanvas/PausePanel/BtnResume/Label"), "REPRENDRE");
    EXPECT_EQ(shown("/MainCanvas/HUD/BtnGrenade/Count"), "3-Left");
}

// On a route the arrow points, on the screen, at the target the route leads to, and the label
// gives the live distance to it as the player walks.
TEST_F(FirstMinutesTest, RouteArrowPointsAtTheTargetAndTheLabelFollowsThePlayer) {
    EnterLevel(1, 7);
    auto* route = world().FindObjectOfType<NavigationManager>();
    ASSERT_NE(route, nullptr) << "level 7 is a route level";
    GameObject& player = Obj("/Player");
    for (int i = 0; i < 600 && !player.activeInHierarchy(); ++i) Frames(1);
    ASSERT_TRUE(player.activeInHierarchy());
    ASSERT_TRUE(route->arrow && route->disText);
    ASSERT_FALSE(route->arrow.Get()->gameObject().children().empty());
    GameObject* picture = route->arrow.Get()->gameObject().children().front();
    Text& label = *route->disText.Get();

    Transform* target = route->targets[0].Get();
    ASSERT_NE(target, nullptr);
    const Vector3 goal = target->position();
    // The player stands 20 m from the first target, facing along +z, so the target lies at each
    // compass direction of the view in turn.
    for (Vector2 dir : {Vector2{0, 1}, Vector2{1, 0}, Vector2{0, -1}, Vector2{-1, 0}, Vector2{0.6f, 0.8f}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{dir.x, dir.y}));
        player.transform().SetPosition(
            {goal.x - dir.x * 20, player.transform().position().y, goal.z - dir.y * 20});
        player.transform().SetRotation(Quaternion::identity());
        Frames(2);
        std::optional<LayoutFrame> frame = FrameOf(*picture);
        ASSERT_TRUE(frame);
        // The picture's arrow points along its own up axis.
        Vector2 up = frame->axisY;
        float len = std::sqrt(up.x * up.x + up.y * up.y);
        EXPECT_GT((up.x * dir.x + up.y * dir.y) / len, 0.99f) << "arrow axis " << up.x << ", " << up.y;
    }
    const std::string far = label.text;
    player.transform().SetPosition({goal.x, player.transform().position().y, goal.z - 8});
    Frames(2);
    EXPECT_EQ(label.text, "8 m") << "was " << far;
}

// A level's bomb site is signposted on the HUD until the bomb is planted: a marker on the screen
// over the site when it is in view, at the screen's edge when it is not, naming what to do there.
TEST_F(FirstMinutesTest, BombSiteIsSignpostedUntilTheBombIsPlanted) {
    EnterLevel(1, 2);
    GameObject& player = Obj("/Player");
    for (int i = 0; i < 600 && !player.activeInHierarchy(); ++i) Frames(1);
    ASSERT_TRUE(player.activeInHierarchy());
    player.GetComponent<PlayerDamageHandler>()->health = 1e6f;
    auto sites = LevelHandler::instance.Get()->gameObject().GetComponentsInChildren<BombAdjuster>();
    ASSERT_EQ(sites.size(), 1u) << "level 2 has one bomb site";
    Ref<GameObject> site(&sites[0]->gameObject());
    for (AiHealth* h : world().FindObjectsOfType<AiHealth>()) h->ApplyDamage(100000);  // the area is clear
    Frames(2);

    GameObject& marker = Obj("/MainCanvas/HUD/Objective/Marker");
    const Vector3 at = site.Get()->transform().position();
    const Vector2 half{960, 540};
    for (bool facing : {true, false}) {
        SCOPED_TRACE(facing ? "facing the site" : "back to the site");
        player.transform().SetPosition({at.x, player.transform().position().y, at.z - 15});
        player.transform().SetRotation(facing ? Quaternion::identity() : Quaternion::Euler(0, 180, 0));
        Frames(2);
        ASSERT_TRUE(marker.activeInHierarchy());
        EXPECT_EQ(Comp<Text>("/MainCanvas/HUD/Objective/Marker/Caption").text, "PLANT THE BOMB HERE");
        EXPECT_EQ(Comp<Text>("/MainCanvas/HUD/Objective/Marker/Distance").text, "15 m");
        Vector2 p = marker.GetComponent<RectTransform>()->anchoredPosition;
        EXPECT_LE(std::abs(p.x), half.x);
        EXPECT_LE(std::abs(p.y), half.y);
        // The caption and the distance are read whole, at the edge too.
        const Vector2 screen = UiScreenSize(world());
        for (const char* label : {"Caption", "Distance"}) {
            Rect r = Obj(std::string("/MainCanvas/HUD/Objective/Marker/") + label)
                         .GetComponent<RectTransform>()
                         ->ScreenRect();
            EXPECT_GE(r.xMin(), -0.5f) << label;
            EXPECT_LE(r.xMax(), screen.x + 0.5f) << label;
            EXPECT_GE(r.yMin(), -0.5f) << label;
        }
        if (facing)
            EXPECT_LT(std::abs(p.x), 200) << "over the site ahead";
        else
            EXPECT_GT(std::abs(p.x), half.x - 400) << "towards the edge";
    }
    player.transform().SetPosition({at.x, player.transform().position().y, at.z});
    Frames(6);
    GameObject* panel = sites[0]->level_UI.Get();
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    auto* plant = panel->GetComponentInChildren<Button>();
    InvokeBindings(world(), plant->onPress, nullptr, "plant");
    InvokeBindings(world(), plant->onRelease, nullptr, "plant");
    for (int i = 0; i < 300 && site.Get(); ++i) Frames(1);
    ASSERT_FALSE(site.Get()) << "the bomb is planted";
    Frames(1);
    EXPECT_FALSE(marker.activeInHierarchy()) << "nothing left to signpost; the detonate button takes over";
}

}  // namespace
}  // namespace ss::test
