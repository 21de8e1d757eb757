/*
 * Checks what the player sees when hurt: the blood overlay, the health number and the pain flash.
 * The player's handler lowers the health and calls the damage hook, the HUD shows the health as a
 * whole number and calls its own hook while that number is 0, and the pain HUD lights its overlay
 * for a limited time. Each scene holds the overlays as inactive objects, so being active is the
 * sign that something switched them on.
 */
#include <gtest/gtest.h>

#include "fps_fixture.h"
#include "framework/fps/fps_hud.h"
#include "framework/fps/pain_hud.h"
#include "framework/fps/player_damage_handler.h"

namespace ss::test::fps {
namespace {

class FpsPlayerDamageTest : public FpsTest {
protected:
    // The health goes straight into the scene, so a test can start with a fraction or a negative
    // value.
    void Load(float health = 100) {
        LoadScene(R"({"objects": [
            {"name": "Player", "components": [
                {"type": "PlayerDamageHandler", "health": )" +
                  std::to_string(health) + R"(, "BloodScreen": "/Blood"},
                {"type": "PainHud", "overlay": "/Pain"}, {"type": "FpsHud", "healthLabel": "/Canvas/Health#Text"}]},
            {"name": "Blood", "active": false}, {"name": "Pain", "active": false},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Health", "components": [{"type": "Text"}]}]}
        ]})");
    }
    PlayerDamageHandler& player() { return Comp<PlayerDamageHandler>("/Player"); }
};

// The game's blood rule as a double: overlay on, a line, and a switch-off a second later.
TEST_F(FpsPlayerDamageTest, TheBloodOverlayGoesOffOneSecondAfterTheFirstOfTwoQuickHits) {
    Load();
    std::vector<float> healthSeen;
    hooks().playerDamaged = [&](PlayerDamageHandler& h, float) {
        healthSeen.push_back(h.health);  // after the health went down
        h.BloodScreen->SetActive(true);
        // Each hit schedules its own switch-off by method name, and a later hit does not put off
        // the earlier one.
        h.Invoke("TurnOFFBlood", 1);
    };
    Frames(1);
    const double start = world().time().time;
    GameObject& blood = Obj("/Blood");
    player().SendMessage("Damage", 10.0f);
    EXPECT_TRUE(blood.activeSelf());
    double offAt = -1;
    bool secondHit = false;
    // The second hit falls at about 0.5 and its switch-off at about 1.5, so running to 2.0 covers
    // both. The overlay goes off at 1.0, only half a second after the second hit.
    while (world().time().time - start < 2.0) {
        Frames(1);
        double t = world().time().time - start;
        if (!secondHit && t >= 0.5) {
            player().SendMessage("Damage", 10.0f);
            secondHit = true;
        }
        if (offAt < 0 && !blood.activeSelf()) offAt = t;
    }
    EXPECT_EQ(healthSeen, (std::vector<float>{90, 80}));
    EXPECT_GE(offAt, 1.0 - 1e-9);
    EXPECT_LT(offAt, 1.0 + dt + 1e-9);
    EXPECT_FALSE(blood.activeSelf());  // the second switch-off finds it off already
}

TEST_F(FpsPlayerDamageTest, TheHudHookRunsEveryFrameWhileTheShownHealthIsZero) {
    struct Case {
        float health;
        int shown;
        bool hooked;
    };
    // The shown value drops the fraction and stops at 0: 1.9 shows 1, 0.5 shows 0 and -10 shows 0.
    // The hook therefore already runs at 0.5, although some health is left.
    for (Case c : {Case{30, 30, false}, Case{1.9f, 1, false}, Case{0.5f, 0, true}, Case{-10, 0, true}}) {
        SCOPED_TRACE(c.health);
        Load(c.health);
        int calls = 0;
        // Set before the first frame, so five frames must give exactly five calls.
        hooks().hudZeroHealth = [&](FpsHud& hud) {
            ++calls;
            EXPECT_EQ(&hud.gameObject(), &Obj("/Player"));
        };
        Frames(5);
        EXPECT_EQ(Comp<FpsHud>("/Player").displayedHealth(), c.shown);
        EXPECT_EQ(Comp<Text>("/Canvas/Health").text, std::to_string(c.shown));
        EXPECT_EQ(calls, c.hooked ? 5 : 0);
    }
}

TEST_F(FpsPlayerDamageTest, ThePainOverlayFlashesOnlyWhileItsDrawingIsOn) {
    Load();
    Frames(1);
    auto& pain = Comp<PainHud>("/Player");
    player().Damage(5);
    EXPECT_TRUE(Obj("/Pain").activeSelf());
    // A little longer than the fade, so the flash is over before the next part begins.
    Seconds(pain.fadeTime + 0.1);
    EXPECT_FALSE(Obj("/Pain").activeSelf());

    pain.SetOverlayEnabled(false);
    // The flash starts and runs on while its drawing is off. No frame passes before the drawing is
    // turned on again, so it is still lasting then.
    player().Damage(5);
    EXPECT_FALSE(Obj("/Pain").activeSelf());
    pain.SetOverlayEnabled(true);  // the flash still lasting shows again
    EXPECT_TRUE(Obj("/Pain").activeSelf());
}

}  // namespace
}  // namespace ss::test::fps
