// Floating damage numbers shown at once take places of their own, then rise and fade.
#include "game/hud/floating_text_spread.h"

#include <gtest/gtest.h>

#include "engine/engine_module.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class FloatingTextSpreadTest : public test::WorldFixture {
protected:
    // The component type is registered before any scene is loaded, because the scene text refers
    // to it by this name.
    FloatingTextSpreadTest() {
        InstallEngine(world());
        world().registry().Register<FloatingTextSpread>("FloatingTextSpread");
    }
    // Each number gets the same anchored position, so any distance between them later comes from
    // the component under test.
    static std::string Number(const char* name) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "RectTransform", "anchoredPosition": [160, 90], "sizeDelta": [220, 70]},
            {"type": "Text", "text": "42"}, {"type": "FloatingTextSpread", "riseSpeed": 120, "lifeTime": 0.9}]})";
    }
};

TEST_F(FloatingTextSpreadTest, NumbersShownTogetherSpreadRiseAndFade) {
    LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}], "children": [)" +
              Number("A") + "," + Number("B") + "," + Number("C") + "]}]}");
    Frames(1);
    // Copies, not references: the rise is measured against these values after the numbers have
    // moved on.
    const Vector2 a = Comp<RectTransform>("/Canvas/A").anchoredPosition,
                  b = Comp<RectTransform>("/Canvas/B").anchoredPosition,
                  c = Comp<RectTransform>("/Canvas/C").anchoredPosition;
    EXPECT_EQ(Comp<FloatingTextSpread>("/Canvas/A").slot(), 0);
    EXPECT_EQ(Comp<FloatingTextSpread>("/Canvas/B").slot(), 1);
    EXPECT_EQ(Comp<FloatingTextSpread>("/Canvas/C").slot(), 2);
    // Apart from each other by more than a number's half width.
    EXPECT_GT(std::abs(a.x - b.x), 60);
    EXPECT_GT(std::abs(a.x - c.x), 60);
    EXPECT_GT(std::abs(b.x - c.x), 60);

    // Half of the 0.9 s life: the number has risen 120 * 0.45 = 54 units and its alpha has dropped
    // to 0.5.
    Seconds(0.45);
    EXPECT_NEAR(Comp<RectTransform>("/Canvas/A").anchoredPosition.y - a.y, 54, 3) << "rises";
    EXPECT_NEAR(Comp<Text>("/Canvas/A").color.a, 0.5f, 0.03f) << "fades";
    // The total is now 0.95 s, past the 0.9 s life, so alpha must stop at exactly 0 and not go
    // below it.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Comp<Text>("/Canvas/A").color.a, 0) << "gone by the end of its life";
    // A later number takes the first free place again.
    Obj("/Canvas/A").SetActive(false);
    // Switching A off frees place 0 while B and C stay active, so a copy of B must take 0 and not
    // repeat B's own place 1.
    GameObject* d = world().Instantiate(Obj("/Canvas/B"));
    d->transform().SetParent(&Obj("/Canvas").transform(), false);
    Frames(1);
    EXPECT_EQ(d->GetComponent<FloatingTextSpread>()->slot(), 0);
}

}  // namespace
}  // namespace ss
