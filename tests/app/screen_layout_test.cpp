// Every screen of the game's own content, laid out at the window shapes a player meets (a laptop,
// a small window, a phone held upright, a large monitor): each text and picture lies inside the
// window, and each control a finger can reach is whole on screen, covered nowhere by anything
// else that takes pointers and clear of every other reachable control.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/objectives/bomb_adjuster.h"
#include "game/player/level_manager_script.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

struct ScreenSize {
    float width, height;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {800, 480}, {720, 1280}, {2560, 1440}};

// The control a pointer at a graphic reaches, as the UI routes it: the nearest enabled one on
// the graphic's object or above it.
Selectable* ControlOf(const Graphic* g) {
    for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
    return s.str();
}

// One screen's layout problems at the UI's current screen size, one line each.
std::vector<std::string> LayoutProblems(UiSystem& ui) {
    const Vector2 screen = ui.screenSize();
    const std::vector<UiDrawItem> items = ui.DrawList();
    constexpr float kSlack = 0.5f;  // rounding of fractional canvas units
    auto inside = [&](const Rect& r) {
        return r.xMin() >= -kSlack && r.yMin() >= -kSlack && r.xMax() <= screen.x + kSlack &&
               r.yMax() <= screen.y + kSlack;
    };
    auto top = [&](Vector2 p) -> Graphic* {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->graphic->raycastTarget && it->rect.Contains(p) && (!it->clip || it->clip->Contains(p)))
                return it->graphic;
        return nullptr;
    };
    std::vector<std::string> out;
    std::vector<Selectable*> controls;
    for (const UiDrawItem& item : items) {
        Rect shown = item.clip ? Rect::Intersect(item.rect, *item.clip) : item.rect;
        if (shown.width <= 0 || shown.height <= 0) continue;
        if (!inside(shown))
            out.push_back(item.graphic->path() + " " + Show(shown) + " is not inside the window");
        Selectable* c = ControlOf(item.graphic);
        if (item.graphic->raycastTarget && c && c->IsInteractable() &&
            std::find(controls.begin(), controls.end(), c) == controls.end())
            controls.push_back(c);
    }
    // A control counts when a finger reaches it somewhere; then nothing else may take the pointer
    // anywhere over it (a finger aims at the centre, but lands near it), and it must not share any
    // of its area with another such control.
    std::vector<std::pair<Selectable*, Rect>> reachable;
    for (Selectable* c : controls) {
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        Rect r = rt->ScreenRect();
        // Sampled over its area, the centre included.
        int reached = 0;
        Graphic* cover = nullptr;
        constexpr int kSamples = 9;
        for (int i = 0; i < kSamples; ++i)
            for (int j = 0; j < kSamples; ++j) {
                Graphic* g =
                    top({r.x + r.width * (i + 0.5f) / kSamples, r.y + r.height * (j + 0.5f) / kSamples});
                if (ControlOf(g) == c)
                    ++reached;
                else if (g)  // a point with no graphic at all is a gap in the control, not a cover
                    cover = g;
            }
        if (reached == 0) continue;
        if (cover) out.push_back(c->path() + " " + Show(r) + " is partly covered by " + cover->path());
        reachable.emplace_back(c, r);
    }
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j) {
            Rect both = Rect::Intersect(reachable[i].second, reachable[j].second);
            if (both.width > kSlack && both.height > kSlack)
                out.push_back(reachable[i].first->path() + " " + Show(reachable[i].second) + " overlaps " +
                              reachable[j].first->path() + " " + Show(reachable[j].second));
        }
    return out;
}

class ScreenLayoutTest : public GameWorldFixture {
protected:
    void Show(std::string_view path, bool active) { Obj(path).SetActive(active); }
    // Operates a control as a tap would, then lets a frame pass.
    bool Tap(std::string_view path) {
        auto* control = Obj(path).GetComponent<Selectable>();
        if (!control || !ui().Click(*control)) return false;
        Frames(1);
        return true;
    }

    // Checks the screen as it stands at every size; `name` says which screen it is.
    void Check(const std::string& name) {
        for (const ScreenSize& s : kSizes) {
            ui().SetScreenSize(s.width, s.height);
            for (const std::string& p : LayoutProblems(ui()))
                ADD_FAILURE() << name << " at " << s.width << "x" << s.height << ": " << p;
        }
    }
};

TEST_F(ScreenLayoutTest, ConsentAndSplash) {
    ASSERT_TRUE(world().sceneManager().LoadSceneNow("Consent"));
    Frames(2);
    ASSERT_TRUE(Obj("/ConsentCanvas/Consent/Dialog").activeInHierarchy());
    Check("consent dialog");
    Enter("Splash");
    Check("splash");
}

TEST_F(ScreenLayoutTest, MenuScreens) {
    Enter("MainMenu");
    const std::string m = "/MenuCanvas/";
    ASSERT_TRUE(Obj(m + "Language").activeSelf()) << "a fresh profile opens on the language chooser";
    Check("language chooser");
    Show(m + "Language", false);
    Check("main menu");
    Show(m + "Settings", true);
    Check("settings");
    Show(m + "Settings", false);
    Show(m + "MMPanel", false);
    Show(m + "ExitPanel", true);
    Check("quit confirmation");
    Show(m + "ExitPanel", false);
    Show(m + "EnvPanel", true);
    Check("environments");
    // Forward through the menu's own controls, as a player goes.
    ASSERT_TRUE(Tap(m + "EnvPanel/Env1"));
    ASSERT_TRUE(Obj(m + "LevelPanel").activeInHierarchy());
    for (int page = 0; page < 4; ++page) {
        Check("level page " + std::to_string(page));
        if (page < 3) {
            ASSERT_TRUE(Tap(m + "LevelPanel/BtnNextPage"));
        }
    }
    Show(m + "LevelPanel", false);
    Show(m + "MMPanel", true);
    ASSERT_TRUE(Tap(m + "MMPanel/BtnArmoury"));
    ASSERT_TRUE(Obj(m + "Armoury").activeInHierarchy());
    Check("armoury");
    Show(m + "Armoury/Shop/NoCash", true);
    Check("armoury, not enough cash");
    Show(m + "Loading", true);
    Check("loading");
}

TEST_F(ScreenLayoutTest, LevelScreens) {
    Enter("1_scifi1", 1, 1);
    LevelManagerScript* manager = LevelManagerScript::instance.Get();
    ASSERT_NE(manager, nullptr);
    GameObject* tutorial = manager->tutorialScreen.Get();
    ASSERT_TRUE(tutorial && tutorial->activeInHierarchy()) << "level 1 opens with its card";
    Check("level 1 with its card");
    ASSERT_TRUE(Tap("/MainCanvas/Tutorial/BtnOk")) << "the card's own button lets the level go on";
    UntilPlayerHasControl();
    Check("level HUD");
    ui().SetInputScheme(InputScheme::KeyboardMouse);
    Check("level HUD, mouse and keyboard");
    ui().SetInputScheme(InputScheme::Touch);
    const std::string c = "/MainCanvas/";
    for (const char* panel : {"PausePanel", "WeaponPanel", "MissionFailed", "MissionComplete"}) {
        Show(c + panel, true);
        Check(panel);
        Show(c + panel, false);
    }
    Show(c + "MissionComplete", true);
    for (const char* overlay : {"OfferMP5", "OfferAK47", "ModeUnlocked", "RewardPanel"}) {
        Show(c + "MissionComplete/" + overlay, true);
        Check(std::string("MissionComplete/") + overlay);
        Show(c + "MissionComplete/" + overlay, false);
    }
}

// The level's own controls (a bomb site's plant button) come up over the HUD while it is played.
TEST_F(ScreenLayoutTest, BombSiteOverTheHud) {
    Enter("1_scifi1", 1, 2);
    std::vector<BombAdjuster*> sites = world().FindObjectsOfType<BombAdjuster>();
    ASSERT_FALSE(sites.empty()) << "level 2 has a bomb site";
    UntilPlayerHasControl();
    GameObject* panel = sites.front()->level_UI.Get();
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    Check("bomb site");
    Show("/LevelPlacementManager/Level_2/LevelHud/Detonate", true);
    Check("bomb site with the detonator");
    ui().SetInputScheme(InputScheme::KeyboardMouse);
    Check("bomb site with the detonator, mouse and keyboard");
}

}  // namespace
}  // namespace ss::test
