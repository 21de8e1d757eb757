/*
 * Runs the timed effects through two situations: a game paused by a time scale of 0, and scenes
 * that lack a reference or component an effect depends on. Paused effects must hold their state
 * however many frames pass, then carry on from there in game time. With something absent, the
 * effect logs a single content error, and where it can still finish, for example by removing or
 * switching off its object, it does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/effects/canvas_disabler.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/image_swap.h"

namespace ss {
namespace {

class EffectsPauseAndContentTest : public test::EffectsFixture {};

// Every timed effect in one scene: nothing may move while the time scale is 0.
TEST_F(EffectsPauseAndContentTest, NoTimerAdvancesWhileTheGameIsPaused) {
    LoadScene(R"({"objects": [
        {"name": "Flash", "components": [{"type": "AutoDisabler"}]},
        {"name": "Impact", "components": [{"type": "ObjectDisabler", "isDiable": true}]},
        {"name": "Debris", "components": [{"type": "SelfDestruct", "lifeTime": 1}]},
        {"name": "Chunk", "components": [{"type": "destroy"}]},
        {"name": "Blood", "components": [{"type": "cfxBloodParticleDestroyer"}]},
        {"name": "Boom", "components": [{"type": "Light", "intensity": 8}, {"type": "explosion_light", "lifeTime": 1}]},
        {"name": "Model", "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 0, 0]}]},
            {"type": "materialChanger", "delay": 0.5, "origional": {"color": [0, 1, 0]}, "FadeMaterial": {"color": [0, 0, 1]}}]},
        {"name": "Spark", "components": [{"type": "Particlemove"}]},
        {"name": "Panel", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
        {"name": "Typer", "components": [{"type": "mytext", "my_text": "ABC", "desplay": "/Panel/Label#Text", "pannel": "/Panel"}]},
        {"name": "Slide", "components": [{"type": "Image"}, {"type": "ImageSwap", "image": ".#Image", "ChangeRate": 1}]}]})");
    // The sprites are set from code so that the test keeps a pointer to the second one and can
    // recognise it at the end.
    auto picture = std::make_shared<Sprite>();
    Comp<ImageSwap>("/Slide").sprites = {AssetRef<Sprite>(std::make_shared<Sprite>()),
                                         AssetRef<Sprite>(picture)};
    // One frame at normal speed lets the effects start, so the pause hits timers that are already
    // running.
    Frames(1);

    world().SetTimeScale(0);
    // The light has already dimmed in its first frame, so the value to hold is the current one and
    // not the scene's 8.
    const float intensity = Comp<Light>("/Boom").intensity;
    const Vector3 spark = Obj("/Spark").transform().position();
    Frames(600);  // ten seconds on the wall clock
    // The wait is far longer than the one-second lifetimes of Debris and Boom, so a timer on wall
    // time would have ended them.
    for (const char* path :
         {"/Flash", "/Impact", "/Debris", "/Chunk", "/Blood", "/Boom", "/Panel", "/Typer"}) {
        ASSERT_FALSE(Gone(path)) << path;
        EXPECT_TRUE(Obj(path).activeSelf()) << path;
    }
    EXPECT_EQ(Comp<Light>("/Boom").intensity, intensity);
    EXPECT_EQ(Comp<MeshRenderer>("/Model").materials[0].color, (Color{1, 0, 0}));
    EXPECT_EQ(Obj("/Spark").transform().position(), spark);
    EXPECT_EQ(Comp<Text>("/Panel/Label").text, "");
    EXPECT_EQ(Comp<Image>("/Slide").color, Color::white());

    world().SetTimeScale(1);
    RunTo(2.05);  // game time: the pause did not count
    // There are two kinds of ending: the first group is destroyed, while the second is switched
    // off and stays in the scene, where Obj can still find it.
    for (const char* path : {"/Debris", "/Blood", "/Boom"}) EXPECT_TRUE(Gone(path)) << path;
    for (const char* path : {"/Flash", "/Impact", "/Panel", "/Typer"})
        EXPECT_FALSE(Obj(path).activeSelf()) << path;
    EXPECT_EQ(Comp<Text>("/Panel/Label").text, "ABC");
    // Which of the two changer colours is up depends on the moment, so it is enough that the
    // scene's red is gone; the blinking does not return to it.
    EXPECT_NE(Comp<MeshRenderer>("/Model").materials[0].color, (Color{1, 0, 0}));
    EXPECT_EQ(Comp<Image>("/Slide").sprite.Get(), picture.get());
    // Chunk lives longer than Debris: it is still there at 2.05 and gone one frame past the
    // ten-second mark.
    EXPECT_FALSE(Gone("/Chunk"));
    RunTo(10 + dt);
    EXPECT_TRUE(Gone("/Chunk"));
}

TEST_F(EffectsPauseAndContentTest, MissingSceneObjectsAreContentErrorsAndTheEffectCarriesOnAsFarAsItCan) {
    struct Case {
        const char* name;
        const char* objects;
        // Time to run after the first frame. It is 0 for the canvas disabler, whose row acts by a
        // direct call instead of waiting.
        double seconds;
        const char* error;
        // Optional: rows with nullptr are judged by the log alone.
        std::function<void()> check;
    } cases[] = {
        {"canvas disabler without canvas",
         R"({"name": "Closer", "components": [{"type": "CanvasDisabler"}]})", 0,
         "content error: /Closer: CanvasDisabler: canvas is not set",
         [&] { world().CallMethod(Comp<CanvasDisabler>("/Closer"), "DisableCanvs", {}); }},
        {"explosion light without a light",
         R"({"name": "Boom", "components": [{"type": "explosion_light", "lifeTime": 0.5}]})", 1,
         "content error: /Boom: explosion_light: no Light", [&] { EXPECT_TRUE(Gone("/Boom")); }},
        {"material changer without a mesh renderer",
         R"({"name": "Model", "components": [{"type": "materialChanger", "delay": 0.1}]})", 1,
         "content error: /Model: materialChanger: no MeshRenderer", nullptr},
        {"image swap without an image", R"({"name": "Slide", "components": [{"type": "ImageSwap"}]})", 0.5,
         "content error: /Slide: ImageSwap: image is not set", nullptr},
        {"image swap without pictures",
         R"({"name": "Slide", "components": [{"type": "Image"}, {"type": "ImageSwap", "image": ".#Image", "ChangeRate": 0}]})",
         0.5, "content error: /Slide: ImageSwap: sprites is empty",
         [&] { EXPECT_EQ(Comp<Image>("/Slide").color, Color::white()); }},
        {"text without a panel",
         R"({"name": "Typer", "components": [{"type": "mytext", "my_text": "Hi", "desplay": "/Typer/Label#Text"}],
             "children": [{"name": "Label", "components": [{"type": "Text"}]}]})",
         1.2, "content error: /Typer: mytext: pannel is not set",
         [&] {
             // The text is typed out in full without the panel, and the object still switches
             // itself off at the end.
             EXPECT_FALSE(Obj("/Typer").activeSelf());
             EXPECT_EQ(Comp<Text>("/Typer/Label").text, "Hi");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before loading, because the count below must cover this row alone, including
        // errors raised while the scene loads.
        logs().Clear();
        LoadScene(std::string(R"({"objects": [)") + c.objects + "]}");
        Frames(1);
        Seconds(c.seconds);
        // This comes before the errors are counted: for the canvas disabler it makes the
        // DisableCanvs call, and what that logs has to be in the count.
        if (c.check) c.check();
        // Exactly one error, even after more than a second of frames; a message repeated per frame
        // would fail here.
        EXPECT_EQ(logs().Errors().size(), 1u) << ::testing::PrintToString(logs().Errors());
        EXPECT_TRUE(logs().Contains(c.error, LogLevel::Error)) << ::testing::PrintToString(logs().Errors());
    }
}

}  // namespace
}  // namespace ss
