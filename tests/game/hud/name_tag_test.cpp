// A friendly character's name tag: kept over its head on the screen, hidden where the viewer
// could not see that point.
#include "game/hud/name_tag.h"

#include <gtest/gtest.h>

#include "engine/engine_module.h"
#include "engine/ui/rect_transform.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class NameTagTest : public test::WorldFixture {
protected:
    NameTagTest() {
        InstallEngine(world());
        world().registry().Register<NameTag>("NameTag");
    }
    // The viewer at the origin looking along +Z from inside its own body; the mate at `mate` with
    // its tag 2 m up; `extra` adds objects (a wall).
    void Load(Vector3 mate, const std::string& extra = "") {
        LoadScene(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
                {"name": "Tag", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                 "anchorMax": [0, 0], "sizeDelta": [200, 40]}, {"type": "Text", "text": "JACK"}]}]},
            {"name": "Viewer", "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}],
             "children": [{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera",
                           "fieldOfView": 60}]}]},
            {"name": "Mate", "transform": {"position": [)" +
                  std::to_string(mate.x) + "," + std::to_string(mate.y) + "," + std::to_string(mate.z) +
                  R"(]}, "components": [{"type": "NameTag", "label": "/Canvas/Tag", "height": 2,
                "maxDistance": 30}, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8,
                "center": [0, 0.9, 0]}]})" +
                  extra + "]}");
        Frames(1);
    }
    bool Shown() { return Obj("/Canvas/Tag").activeSelf(); }
};

TEST_F(NameTagTest, FollowsTheHeadOnTheScreenWhereTheCameraSeesIt) {
    Load({0, 0, 10});
    ASSERT_TRUE(Shown());
    // 2 m up at 10 m, a 60 degree view: 0.2 * cot(30) of the half height above the centre.
    Vector2 at = Comp<RectTransform>("/Canvas/Tag").anchoredPosition;
    EXPECT_NEAR(at.x, 960, 0.5f);
    EXPECT_NEAR(at.y, 540 + 0.2f * std::sqrt(3.0f) * 540, 0.5f);

    Obj("/Mate").transform().SetPosition({3, 0, 10});
    Frames(1);
    at = Comp<RectTransform>("/Canvas/Tag").anchoredPosition;
    EXPECT_NEAR(at.x, 960 + 0.3f * std::sqrt(3.0f) * 540, 0.5f) << "it keeps to the character as it moves";
}

TEST_F(NameTagTest, HiddenBehindAWallBeyondItsDistanceAndBehindTheCamera) {
    const std::string wall = R"(, {"name": "Wall", "transform": {"position": [0, 1, 5]},
        "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]})";
    const struct {
        const char* what;
        Vector3 mate;
        std::string extra;
        bool shown;
    } cases[] = {
        {"in the open", {0, 0, 20}, "", true},         {"behind a wall", {0, 0, 10}, wall, false},
        {"beside the wall", {6, 0, 10}, wall, true},   {"beyond its distance", {0, 0, 35}, "", false},
        {"behind the camera", {0, 0, -10}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.mate, c.extra);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Comp<NameTag>("/Mate").shown(), c.shown);
    }
    // Once the tag's character is gone from the hierarchy, so is its label.
    Load({0, 0, 10});
    ASSERT_TRUE(Shown());
    Obj("/Mate").SetActive(false);
    Frames(1);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace ss
