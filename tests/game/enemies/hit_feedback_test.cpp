/*
 * Checks what the player sees when an enemy is hit or dies: the gun that drops, the pop-up
 * numbers, the labels that turn to the camera, the bullet that expires and the head-shot logo that
 * hides. The tests build scenes from JSON text, call the component under test, step the world with
 * Frames or Seconds and read the result off the scene objects or the log. Objects expected to
 * vanish are held in a Ref, which turns false once the object is destroyed, so lifetimes are
 * measured by stepping until it does.
 */
#include <gtest/gtest.h>

#include <functional>

#include "enemies_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "framework/fx/mesh_fracture.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/face_camera_late.h"
#include "game/enemies/floating_text.h"
#include "game/enemies/floating_text_controller.h"

namespace ss::test::enemies {
namespace {

// ---------------------------------------------------------------- the dropped gun

class EnemyControllerTest : public EnemiesFixture {
protected:
    // The layers differ on purpose along each branch: Hand is 24 under 25 and Lens is 13 under 12,
    // so a change that touched only the root, or only children sharing its layer, would show. The
    // gun starts kinematic with its collider off, so dropping it has to switch both.
    void SetUp() override {
        LoadScene(Scene(
            {R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]},
                              "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})",
             R"({"name": "Goon", "components": [{"type": "EnemyController", "enemyWeapon": "./Hands/Gun",
                                "Weapon": "./Hands/Gun", "Enemy": "./Body", "EnemyMesh": "./Body/Mesh"}],
              "children": [
                {"name": "Body", "layer": 25, "children": [
                    {"name": "Mesh", "layer": 25, "components": [{"type": "MeshRenderer"}], "children": [
                        {"name": "Arm", "layer": 25, "children": [{"name": "Hand", "layer": 24}]}]}]},
                {"name": "Hands", "layer": 12, "transform": {"position": [0, 1.2, 0.3]}, "children": [
                    {"name": "Gun", "layer": 12, "components": [{"type": "Rigidbody", "isKinematic": true},
                        {"type": "BoxCollider", "size": [0.1, 0.1, 0.5], "enabled": false}],
                     "children": [{"name": "Sight", "layer": 12, "children": [{"name": "Lens", "layer": 13}]}]}]}]})"}));
        Frames(1);
        // Taken before the drop, because the path /Goon/Hands/Gun no longer resolves once the gun
        // has left its parent.
        gun = &Obj("/Goon/Hands/Gun");
    }
    EnemyController& controller() { return Comp<EnemyController>("/Goon"); }
    Ref<GameObject> gun;
};

// The second call must change nothing: one log line and one set of debris prove the first call's
// effects were not repeated.
TEST_F(EnemyControllerTest, DroppingTheGunTwiceShattersTheMeshAndDropsTheGunOnce) {
    controller().DropEnemyGun();
    controller().DropEnemyGun();
    EXPECT_EQ(logs().Count("Enemy Exploded!"), 1);
    EXPECT_EQ(world().FindObjectsOfType<FractureDebris>().size(), 1u);
    EXPECT_TRUE(MeshFracture::IsBroken(Obj("/Goon/Body/Mesh")));
    EXPECT_TRUE(controller().isOnce);
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->parent(), nullptr) << "free of the body";
    EXPECT_FALSE(gun->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(gun->GetComponent<BoxCollider>()->enabled());
    // Read before any frame runs, so it is the height in the hands, 1.2 m. The floor's top is at y
    // = 0, which leaves room for the half metre of fall.
    float held = gun->transform().position().y;
    Seconds(1);
    EXPECT_LT(gun->transform().position().y, held - 0.5f) << "it falls";
}

TEST_F(EnemyControllerTest, AfterDeathTheBodyAndGunAreOnLayerZeroDownToTheDeepestChild) {
    controller().DropEnemyGun();
    // A std::function rather than auto, since the lambda calls itself and so needs a named type to
    // capture by reference.
    std::function<void(GameObject&)> expectZero = [&](GameObject& o) {
        EXPECT_EQ(o.layer, 0) << o.path();
        for (GameObject* c : o.children()) expectZero(*c);
    };
    expectZero(Obj("/Goon/Body"));
    // Walked separately, because the dropped gun is no longer below /Goon.
    expectZero(*gun);
    EXPECT_EQ(Obj("/Goon/Body/Mesh/Arm/Hand").layer, 0);
    EXPECT_EQ(gun->transform().Find("Sight/Lens")->gameObject().layer, 0);
    EXPECT_EQ(Obj("/Goon/Hands").layer, 12) << "only the two hierarchies move";
}

// Destroying the body takes its children along, so the gun survives only because the drop detached
// it first.
TEST_F(EnemyControllerTest, TheDroppedGunOutlivesTheBodyForAMinute) {
    controller().DropEnemyGun();
    world().Destroy(&Obj("/Goon"));
    // No frame has passed since the drop, so this is also the moment the gun fell.
    double dropped = world().time().time;
    Seconds(59.9);
    EXPECT_TRUE(gun);
    while (gun) Frames(1);
    // Two frames of slack, as the end can only be seen on a frame boundary.
    EXPECT_NEAR(world().time().time - dropped, 60, 2 * dt);
}

// ---------------------------------------------------------------- floating texts

class FloatingTextTest : public EnemiesFixture {
protected:
    // `animator` is the template's Animator component (with or without a controller). The template
    // sits on the canvas, inactive, or active under an inactive root (as a prefab would be).
    void Load(const std::string& animator, bool onCanvas = true) {
        // Either way the template itself is not active in the scene, so its own pop-up time does
        // not run; only copies play.
        std::string popup = R"({"name": "Popup", "active": )" + std::string(onCanvas ? "false" : "true") +
                            R"(, "transform": {"position": [40, 300, 0]}, "components": [)" + animator +
                            R"(, {"type": "Text"}, {"type": "FloatingText", "animator": "."}]})";
        LoadScene(Scene(
            {R"({"name": "Hud", "tag": "MainCanvas", "components": [{"type": "Canvas"}], "children": [)" +
                 (onCanvas ? popup : "") + "]}",
             R"({"name": "Texts", "components": [{"type": "FloatingTextController", "popupText": ")" +
                 std::string(onCanvas ? "/Hud/Popup" : "/Templates/Popup") + R"("}]})",
             R"({"name": "Templates", "active": false, "children": [)" + (onCanvas ? "" : popup) + "]}"}));
        Frames(1);
    }
    void LoadWithClip(bool onCanvas) {
        std::string controller = Controller("popup", R"({"layers": [{"states": [
            {"name": "Pop", "clip": {"length": 0.5}}]}]})");
        Load(R"({"type": "Animator", "controller": ")" + controller + R"("})", onCanvas);
    }
    // Takes the last text found as the newest. It needs Load to have run, since the call goes
    // through the controller's static instance, and it gives null if no text is found.
    Ref<GameObject> Create(const std::string& text) {
        FloatingTextController::instance->CreateFloatingText(text, {1, 2, 3});
        std::vector<FloatingText*> all = world().FindObjectsOfType<FloatingText>();
        return all.empty() ? nullptr : &all.back()->gameObject();
    }
};

// With a 0.5 s clip, the first two texts start at 0 and the third at 0.25. At 0.45 all three live;
// at 0.55 the first two are gone while the third is 0.3 s old; at 0.8 it is gone too. Each text
// therefore keeps its own time.
TEST_F(FloatingTextTest, EachTextShowsOnTheCanvasUntilItsOwnPopUpHasPlayed) {
    for (bool onCanvas : {true, false}) {
        SCOPED_TRACE(onCanvas);
        Restart();
        LoadWithClip(onCanvas);
        Ref<GameObject> first = Create("41");
        Ref<GameObject> second = Create("42");  // two hits in one frame
        ASSERT_TRUE(first && second);
        ASSERT_NE(first, second);
        for (const Ref<GameObject>& t : {first, second}) {
            EXPECT_EQ(t->parent(), &Obj("/Hud"));
            // The hit point passed to Create, {1, 2, 3}, does not shift the text.
            EXPECT_EQ(t->transform().localPosition(), (Vector3{40, 300, 0})) << "where the template sits";
        }
        EXPECT_EQ(first->GetComponent<Text>()->text, "41");
        EXPECT_EQ(second->GetComponent<Text>()->text, "42");
        Seconds(0.25);
        Ref<GameObject> later = Create("7");
        Seconds(0.2);
        EXPECT_TRUE(first && second && later);
        Seconds(0.1);  // 0.55 s after the first two
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_TRUE(later);
        Seconds(0.25);
        EXPECT_FALSE(later);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(logs().Errors().empty()) << logs().Errors().front();
    }
}

// An Animator without a controller has no clip length to time the text by, so a one-second life
// applies, bracketed here by checks at 0.95 and 1.05 s.
TEST_F(FloatingTextTest, APopUpWhoseStateMachinePlaysNoClipGoesAfterASecondAndIsReported) {
    Load(R"({"type": "Animator"})");
    Ref<GameObject> text = Create("500");
    ASSERT_TRUE(text);
    // Checked before any frame runs, so the error must be logged during the creating call itself.
    EXPECT_TRUE(
        logs().Contains("content error: /Popup: FloatingText: the pop-up's state machine plays no clip"));
    EXPECT_EQ(text->GetComponent<Text>()->text, "500");
    Seconds(0.95);
    EXPECT_TRUE(text);
    Seconds(0.1);
    EXPECT_FALSE(text);
}

// ---------------------------------------------------------------- facing the camera

class FaceCameraTest : public EnemiesFixture {
protected:
    // `fields` is pasted straight after the type, so it must be empty or start with a comma. No
    // frame runs here, which lets a test read the label's starting rotation. The camera is turned
    // about all three axes, so its axes do not coincide with the world's.
    void Load(const std::string& fields, bool cameraActive = true) {
        LoadScene(Scene({R"({"name": "Eye", "active": )" + std::string(cameraActive ? "true" : "false") +
                             R"(, "transform": {"position": [3, 2, -4], "rotation": [20, 40, 10]},
                              "components": [{"type": "Camera"}]})",
                         R"({"name": "Label", "transform": {"position": [0, 1, 5], "rotation": [0, 30, 0]},
                              "components": [{"type": "FaceCamera_Late")" +
                             fields + "}]}"}));
    }
    static void ExpectNear(Vector3 a, Vector3 b, const char* what) {
        EXPECT_LT((a - b).magnitude(), 1e-4f) << what;
    }
};

// By default the label's forward is the camera's back, towards the viewer; reverseFace flips it.
// An axis out of range, 9, behaves like the default, up.
TEST_F(FaceCameraTest, TurnsWithTheChosenCameraAxisAsItsUp) {
    struct Case {
        std::string fields;
        Vector3 up;       // in the camera's frame
        Vector3 forward;  // in the camera's frame
    };
    for (const Case& c :
         {Case{"", Vector3::up(), Vector3::back()},
          Case{R"(, "axis": "left")", Vector3::left(), Vector3::back()},
          Case{R"(, "axis": "right", "reverseFace": true)", Vector3::right(), Vector3::forward()},
          Case{R"(, "axis": 9)", Vector3::up(), Vector3::back()}}) {
        SCOPED_TRACE(c.fields);
        Restart();
        Load(c.fields);
        Frames(1);
        // Turns the expected directions from the camera's frame into the world's.
        Quaternion view = Obj("/Eye").transform().rotation();
        ExpectNear(Obj("/Label").transform().up(), view * c.up, "up");
        ExpectNear(Obj("/Label").transform().forward(), view * c.forward, "forward");
    }
}

TEST_F(FaceCameraTest, WithoutACameraTheObjectStaysAsItIsUntilOneComes) {
    Load("", false);
    Quaternion before = Obj("/Label").transform().rotation();
    Frames(3);
    // Compared exactly, without a tolerance: the rotation must be left untouched.
    EXPECT_EQ(Obj("/Label").transform().rotation(), before);
    Obj("/Eye").SetActive(true);
    Frames(2);
    ExpectNear(Obj("/Label").transform().forward(), Obj("/Eye").transform().rotation() * Vector3::back(),
               "forward");
}

// ---------------------------------------------------------------- small ones

TEST_F(EnemiesFixture, AnEnemyBulletGoesHalfASecondAfterItsFirstFrame) {
    LoadScene(Scene({R"({"name": "Templates", "active": false, "children": [
        {"name": "Bullet", "components": [{"type": "EnemyBulletAIDestroyer"}]}]})"}));
    // Time passes before the shot so that a life counted from the scene's load would end 0.3 s
    // early and fail the check.
    Seconds(0.3);
    Ref<GameObject> bullet = world().Instantiate(Obj("/Templates/Bullet"));
    double fired = world().time().time;
    while (bullet) Frames(1);
    EXPECT_NEAR(world().time().time - fired, 0.5, 2 * dt);
}

TEST_F(EnemiesFixture, TheHeadShotAnimationEventHidesItsObject) {
    LoadScene(Scene({R"({"name": "Logo", "components": [{"type": "HeadShotDisabler"}]})"}));
    // Sent by name, so the string must match the registered method, trailing underscore included.
    // The object is hidden at once, with no frame in between.
    Obj("/Logo").SendMessage("HeadShotDisabler_");
    EXPECT_FALSE(Obj("/Logo").activeSelf());
}

}  // namespace
}  // namespace ss::test::enemies
