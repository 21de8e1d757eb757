// glTF models: meshes, skins and clips read into the engine's forms, posed by the Animator.
#include "engine/render/model.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_module.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/render/render_module.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "support/test_model.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Fixture whose content folder is a temporary directory holding one generated model, column.glb,
// and one controller that plays its Bend clip. The tests add further files to the same folder
// before loading them by relative path.
class ModelTest : public test::WorldFixture {
protected:
    // LoadCharacter names the Animator and SkinnedMeshRenderer types in its JSON, so both modules
    // are installed before a scene can load. Files only have to exist by the time they are asked
    // for, which is why the root may be set before they are written.
    ModelTest() {
        InstallRender(world());
        InstallAnim(world());
        world().assets().SetContentRoot(dir.path());
        test::WriteSkinnedColumn(dir / "models/column.glb");
        // A part inside a model is addressed as the file path, then # and the part's name, so
        // models/column.glb#Bend is the clip Bend in that file. Scenes use the same form for
        // meshes.
        dir.Write("controllers/column.json", R"({"layers": [{"name": "Base Layer", "defaultState": "Bend",
            "states": [{"name": "Bend", "clip": "models/column.glb#Bend"}]}]})");
    }
    // A character: the Animator on the root, the skinned body below it.
    void LoadCharacter(
        const std::string& animator = R"({"type": "Animator", "controller": "controllers/column.json"})") {
        // The root stands at x = 5, so a pose computed in model space instead of world space would
        // miss the expected points by 5. The JSON lists no bone objects; Armature and its children
        // have to come from the model.
        LoadScene(R"({"objects": [{"name": "Char", "transform": {"position": [5, 0, 0]}, "components": [)" +
                  animator +
                  R"(], "children": [{"name": "Body", "components": [
                      {"type": "SkinnedMeshRenderer", "mesh": "models/column.glb#Column"}]}]}]})");
    }
    test::TempDir dir;
};

TEST_F(ModelTest, ReadsMeshSkinAndClipsInTheGamesSpace) {
    auto model = world().assets().Load<Model>("models/column.glb");
    ASSERT_TRUE(model);
    auto mesh = model->FindMesh("Column");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 12u);
    // The count is of indices, three to a triangle, so 48 means 16 triangles over the 12 shared
    // vertices.
    EXPECT_EQ(mesh->triangles.size(), 48u);
    ASSERT_EQ(mesh->boneIndices.size(), 12u);
    EXPECT_EQ(mesh->boneIndices[8][0], 1) << "the top ring follows the upper bone";
    EXPECT_FLOAT_EQ(mesh->boneWeights[8][0], 1);
    ASSERT_TRUE(mesh->skin);
    ASSERT_EQ(mesh->skin->joints.size(), 2u);
    // A joint is an index into the skin's node list and not a name, so joint 1 is looked up there
    // to get its path. That path is what ties the joint to a Transform below the character's root.
    EXPECT_EQ((*mesh->skin->nodes)[static_cast<size_t>(mesh->skin->joints[1])].path, "Armature/Lower/Upper");
    // The matrix is stored column by column, which puts the y translation at element 13. A bone
    // resting at y = 1 has an inverse that moves points by -1.
    EXPECT_FLOAT_EQ(mesh->skin->inverseBind[1][13], -1) << "the upper bone's rest is 1 up";
    // glTF's first corner is at x = -0.2: mirrored into the game's left-handed space.
    EXPECT_FLOAT_EQ(mesh->vertices[0].x, 0.2f);
    EXPECT_NEAR(mesh->baseColor.r, 0.9f, 1e-5f);
    // Faces keep pointing out after the mirror: the first side's winding gives the outward normal.
    const Vector3 a = mesh->vertices[mesh->triangles[0]], b = mesh->vertices[mesh->triangles[1]],
                  c = mesh->vertices[mesh->triangles[2]];
    // Mirroring one axis reverses the winding of a triangle. If the importer negated x without
    // also swapping the index order, this cross product would point into the column and the check
    // below would fail.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    // Taking the centre of the triangle and dropping its height leaves the horizontal direction
    // from the y axis to the face. That is the outward side, because the column stands around that
    // axis.
    const Vector3 out = (a + b + c) * (1.0f / 3) - Vector3{0, (a.y + b.y + c.y) / 3, 0};
    EXPECT_GT(Vector3::Dot(n, out), 0);
    ASSERT_TRUE(model->FindClip("Bend"));
    EXPECT_FLOAT_EQ(model->FindClip("Bend")->length, 1);
    // The names come joined by a comma and a space, the same list the missing clip message shows
    // after "it has".
    EXPECT_EQ(model->ClipNames(), "Bend, Walk");
}

TEST_F(ModelTest, AnimatorPosesTheBonesAtTheClipTime) {
    LoadCharacter();
    // The missing bones were made from the model's rest pose.
    Transform* upper = Obj("/Char").transform().Find("Armature/Lower/Upper");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(Comp<SkinnedMeshRenderer>("/Char/Body").bones().size(), 2u);
    EXPECT_NEAR(upper->position().y, 1, 1e-5f);
    // The steps add up: the first row is checked at 0.5 s and the second at 1 s. Halfway the bone
    // leans 45 degrees towards +x, so its tip is sqrt(0.5), about 0.707, across and up from the
    // joint at (5, 1, 0). At the end it lies flat and the tip is at (6, 1, 0).
    const struct {
        double seconds;
        Vector3 tip;  // a point 1 above the upper joint, in the world
    } cases[] = {{0.5, {5 + std::sqrt(0.5f), 1 + std::sqrt(0.5f), 0}}, {0.5, {6, 1, 0}}};
    for (const auto& c : cases) {
        Seconds(c.seconds);
        // The tip is built from the joint's world position and rotation, so an error in either
        // one, or in a parent's pose, moves it.
        Vector3 tip = upper->position() + upper->rotation() * Vector3::up();
        EXPECT_NEAR(tip.x, c.tip.x, 0.02f) << world().time().time;
        EXPECT_NEAR(tip.y, c.tip.y, 0.02f) << world().time().time;
        EXPECT_NEAR(tip.z, c.tip.z, 0.02f) << world().time().time;
    }
}

TEST_F(ModelTest, ControllerStateGivesAModelClipItsLoopAndEvents) {
    dir.Write("controllers/loop.json", R"({"layers": [{"name": "Base Layer", "defaultState": "Walk",
        "states": [{"name": "Walk", "clip": "models/column.glb#Walk", "loop": true,
                    "events": [{"time": 0.5, "function": "Step"}]}]}]})");
    // Loading the controller also resolves the clip its state names, so the clip can be read from
    // the state straight away without an Animator or a scene.
    auto c = world().assets().Load<AnimatorController>("controllers/loop.json");
    const auto& clip = *c->layers[0].states[0].clip;
    EXPECT_TRUE(clip.loop);
    ASSERT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events[0].function, "Step");
    // Loop and events belong to the controller's state. Written onto the model's clip itself they
    // would leak to other users of that clip, so the model is asked again and must still show no
    // events.
    EXPECT_TRUE(world().assets().Load<Model>("models/column.glb")->FindClip("Walk")->events.empty())
        << "the model's own clip is left as it was";
}

// The simple clip player names its clips itself: a clip file wraps the model's clip, keeping its
// pose curves and adding its own name, looping, events and curves.
TEST_F(ModelTest, ClipFileWrapsAModelClipForTheSimpleClipPlayer) {
    dir.Write("controllers/clips/bend.json", R"({"name": "bend", "model": "models/column.glb#Bend",
        "loop": true, "events": [{"time": 0.5, "function": "Step"}],
        "curves": [{"path": "Gun", "property": "position.y", "keys": [{"time": 0, "value": 1}]}]})");
    auto clip = world().assets().Load<AnimationClip>("controllers/clips/bend.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "bend");
    EXPECT_TRUE(clip->loop);
    // The file gives no length, so the 1 second comes from the model's clip. Giving one is an
    // error, as the second bad case below shows.
    EXPECT_FLOAT_EQ(clip->length, 1);
    ASSERT_EQ(clip->events.size(), 1u);
    const auto& model = *world().assets().Load<Model>("models/column.glb")->FindClip("Bend");
    // The file's own curves are appended after the model's, so the total is one more, the first
    // path is still the model's and the last is Gun.
    ASSERT_EQ(clip->curves.size(), model.curves.size() + 1);
    EXPECT_EQ(clip->curves.front().path, model.curves.front().path);
    EXPECT_EQ(clip->curves.back().path, "Gun");

    const struct {
        const char* json;
        const char* expected;
    } bad[] = {
        {R"({"model": "models/column.glb#Fly"})",
         "bad.json: model: models/column.glb: the model has no clip \"Fly\""},
        {R"({"model": "models/column.glb#Bend", "length": 2})",
         "bad.json: length: the model's clip sets the length"},
        {R"({"model": 3})", "bad.json: model: expected the path of a model's clip"},
    };
    int n = 0;
    for (const auto& c : bad) {
        // A fresh name for each case keeps one case from being answered with what was read for
        // another. The number goes in front, so 0bad.json and 1bad.json both still contain the
        // expected text "bad.json:".
        const std::string file = "controllers/clips/" + std::to_string(n++) + "bad.json";
        dir.Write(file, c.json);
        // If the load does not throw, this stays empty, the search for the expected text finds
        // nothing, and the case fails.
        std::string what;
        try {
            world().assets().Load<AnimationClip>(file);
        } catch (const ContentError& e) {
            what = e.what();
        }
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
}

// A part that is not there fails the load with the file and the name.
TEST_F(ModelTest, MissingModelMeshOrClipFailsWithTheFileAndTheName) {
    // A row with JSON is a component to place in a scene; a row with null is a controller file to
    // load directly. The two report failure differently, which the loop below has to even out.
    const struct {
        const char* file;
        const char* json;
        const char* expected;
    } cases[] = {
        {"scenes/a.json", R"({"type": "MeshFilter", "mesh": "models/nothing.glb#Body"})",
         "models/nothing.glb: file not found"},
        {"scenes/b.json", R"({"type": "MeshFilter", "mesh": "models/column.glb#Torso"})",
         "models/column.glb: the model has no mesh \"Torso\" (it has Column)"},
        {"controllers/fly.json", nullptr,
         "models/column.glb: the model has no clip \"Fly\" (it has Bend, Walk)"},
    };
    dir.Write("controllers/fly.json", R"({"layers": [{"name": "Base Layer", "defaultState": "Fly",
        "states": [{"name": "Fly", "clip": "models/column.glb#Fly"}]}]})");
    for (const auto& c : cases) {
        std::string what;
        try {
            if (c.json) {
                Json doc = AssetDatabase::ParseJson(
                    std::string(R"({"objects": [{"name": "O", "components": [)") + c.json + "]}]}", c.file);
                world().sceneManager().LoadSceneNow(c.file, doc);
                for (const std::string& e : logs().Errors()) what += e + "\n";
                // Without clearing, the next scene case would also collect this case's errors and
                // could pass on them.
                logs().Clear();
            } else {
                world().assets().Load<AnimatorController>(c.file);
            }
        } catch (const ContentError& e) {
            what = e.what();
        }
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        // For the controller the message must name two files: the model that lacks the clip and
        // the controller that asked for it.
        if (!c.json) {
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
        }
    }
}

TEST_F(ModelTest, BrokenFilesAreReportedNotCrashed) {
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* expected;
    } cases[] = {
        {"empty.glb", {}, "not a readable glTF model"},
        {"text.glb", {'h', 'e', 'l', 'l', 'o'}, "not a readable glTF model"},
        {"cut.glb",
         [] {
             // The table is const, so the shortened bytes are made by a lambda called on the spot.
             // Dropping 40 bytes from the end leaves a valid start whose declared lengths run past
             // the data. Only the path is expected in the message, not which check notices it.
             auto b = test::SkinnedColumnGlb();
             b.resize(b.size() - 40);
             return b;
         }(),
         "models/cut.glb"},
    };
    for (const auto& c : cases) {
        std::string what;
        try {
            // The bytes go straight to the parser, with no file written; the last argument is the
            // name its errors carry.
            ParseModel(c.bytes, true, std::string("models/") + c.name);
        } catch (const ContentError& e) {
            what = e.what();
        }
        EXPECT_NE(what.find(c.expected), std::string::npos) << c.name << ": " << what;
    }
}

}  // namespace
}  // namespace ss
