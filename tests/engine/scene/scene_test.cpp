/*
 * Loads scenes from JSON and checks what is in the world afterwards, both when a load works and
 * when it fails. A load asked for during play takes effect at the end of a frame, while
 * LoadSceneNow acts at once and returns whether it worked. A failed load leaves the previous scene
 * in place and logs the reason. Later tests cover copies made from a kept template, which must
 * equal what the file builds and give way to a fresh build when the file changes or the copy
 * fails.
 */
#include <gtest/gtest.h>

#include "engine/scene/content_loader.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Survives scene loads, like the game's carry-over record.
class Keeper : public Behaviour {
public:
    int value = 0;
    // Awake runs on each loaded copy, so loading the same scene twice leaves two survivors.
    // Nothing here removes the duplicate.
    void Awake() override { world().DontDestroyOnLoad(gameObject()); }
    static void Reflect(TypeBuilder<Keeper>& t) { t.Field("value", &Keeper::value); }
};

enum class Mode { Walk, Run };
// The names stand in the order of the enumerators, so a new mode needs its name at the matching
// place.
std::vector<std::string_view> EnumNames(Mode) {
    return {"Walk", "Run"};
}

class Holder : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset;
    Color tint;
    Mode mode = Mode::Walk;
    std::vector<int> table;
    Ref<GameObject> other;
    Ref<Holder> peer;
    std::vector<Ref<GameObject>> points;
    // A member is reachable from JSON only under a name given here; other keys fail the load as
    // unknown fields. The references are reflected too, which lets a copy point them at its own
    // objects.
    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field("count", &Holder::count)
            .Field("speed", &Holder::speed)
            .Field("label", &Holder::label)
            .Field("offset", &Holder::offset)
            .Field("tint", &Holder::tint)
            .Field("mode", &Holder::mode)
            .Field("table", &Holder::table)
            .Field("other", &Holder::other)
            .Field("peer", &Holder::peer)
            .Field("points", &Holder::points);
    }
};

class SceneTest : public test::WorldFixture {
protected:
    // Types are registered before a scene that names them is loaded, and build.json is written
    // before LoadBuildSettings reads it. Nope is left unregistered so that Broken fails.
    SceneTest() {
        world().registry().Register<Keeper>("Keeper");
        world().registry().Register<Holder>("Holder");
        world().assets().SetContentRoot(dir.path());
        // The position in this list is the scene's index, so LoadScene(1) means Second.
        dir.Write("build.json", R"({"scenes": ["First", "Second", "Broken"]})");
        dir.Write("scenes/First.json", R"({"objects": [
            {"name": "Record", "components": [{"type": "Keeper", "value": 5}]},
            {"name": "Stuff"}]})");
        dir.Write("scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
        dir.Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        // The reference ./Gun is relative to the object that holds it, so it can be resolved in
        // each instance whatever that instance is called.
        dir.Write("prefabs/enemy.json", R"({"name": "Enemy", "tag": "Enemy", "components": [
            {"type": "Holder", "count": 3, "other": "./Gun"}],
            "children": [{"name": "Gun", "components": [{"type": "Holder", "label": "gun"}]}]})");
        world().sceneManager().LoadBuildSettings();
    }
    SceneManager& scenes() { return world().sceneManager(); }
    test::TempDir dir;
};

TEST_F(SceneTest, LoadReplacesTheSceneAndTheSurvivorKeepsItsState) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    // The value differs from the 5 in the file, so the later check can tell the surviving object
    // from one loaded anew.
    Comp<Keeper>("/Record").value = 9;
    scenes().LoadScene(1);
    EXPECT_EQ(scenes().activeSceneName(), "First");  // takes effect at the end of the frame
    Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
    EXPECT_EQ(world().Find("/Stuff"), nullptr);
    ASSERT_NE(world().Find("/Other"), nullptr);
    EXPECT_EQ(Comp<Keeper>("/Record").value, 9);
    // By name or by index the request is the same, and it too waits for the end of the frame.
    scenes().LoadScene("First");  // loading it again brings a second record
    Frames(1);
    EXPECT_EQ(world().FindObjectsOfType<Keeper>().size(), 2u);  // the game's record removes its own copy
}

TEST_F(SceneTest, BackgroundLoadReportsStepsAndIsNeverDoneInTheStartingCall) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    auto op = scenes().LoadSceneAsync("Second");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    std::vector<float> seen;
    // Progress is noted before each frame, so the last value seen is the one just before the
    // switch. The limit of 20 ends the test if the load never finishes.
    while (!op->isDone()) {
        seen.push_back(op->progress());
        Frames(1);
        ASSERT_LT(seen.size(), 20u);
    }
    EXPECT_EQ(seen.back(), 0.9f);
    // Each frame must move the progress on; a repeated value would fail as well as a falling one.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
}

TEST_F(SceneTest, FailedLoadKeepsThePreviousScene) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    // Broken is a listed scene, so the request itself is accepted and the failure comes only when
    // it is built.
    scenes().LoadScene("Broken");
    Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "First");
    EXPECT_NE(world().Find("/Stuff"), nullptr);
    EXPECT_TRUE(logs().Contains("scenes/Broken.json: /X: unknown component type \"Nope\"", LogLevel::Error));
    // Missing is not in the build list, so there is nothing to wait for. The operation comes back
    // already done, and callers have to look at error to tell this from success.
    auto op = scenes().LoadSceneAsync("Missing");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->error().empty());
}

TEST_F(SceneTest, FieldsOfEveryKindAndReferencesResolve) {
    LoadScene(R"({"objects": [
        // comments are allowed
        {"name": "A", "components": [{"type": "Holder", "count": 2, "speed": 1.5, "label": "hi",
            "offset": [1, 2, 3], "tint": "#ff000080", "mode": "Run", "table": [1, 2, 3],
            "other": "/B/C", "peer": "/B#Holder", "points": ["/B", "./D"]}],
         "children": [{"name": "D"}]},
        {"name": "B", "components": [{"type": "Holder"}], "children": [{"name": "C"}]},
        {"name": "E", "prefab": "prefabs/enemy.json", "transform": {"position": [4, 0, 0]},
         "overrides": {"Gun": {"components": [{"type": "Holder", "count": 7}]}}}
    ]})");
    auto& h = Comp<Holder>("/A");
    EXPECT_EQ(h.count, 2);
    EXPECT_EQ(h.label, "hi");
    EXPECT_EQ(h.offset, (Vector3{1, 2, 3}));
    // The last two digits of #ff000080 are the alpha: hex 80 is 128 of 255.
    EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h.mode, Mode::Run);
    EXPECT_EQ(h.table, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.other.Get(), &Obj("/B/C"));
    // The part after # picks a component on the object, here the Holder on /B, where a plain path
    // gives the object itself.
    EXPECT_EQ(h.peer.Get(), &Comp<Holder>("/B"));
    ASSERT_EQ(h.points.size(), 2u);
    // A path starting with ./ begins at the object holding the component, so ./D on A is /A/D.
    EXPECT_EQ(h.points[1].Get(), &Obj("/A/D"));
    auto& enemy = Comp<Holder>("/E");
    EXPECT_EQ(enemy.count, 3);
    EXPECT_EQ(enemy.other.Get(), &Obj("/E/Gun"));  // remapped into the instance
    // An override is merged into the prefab's component: the count becomes 7 while the label,
    // which it does not mention, stays as the prefab has it.
    EXPECT_EQ(Comp<Holder>("/E/Gun").count, 7);
    EXPECT_EQ(Comp<Holder>("/E/Gun").label, "gun");
    // The scene names the instance E in place of Enemy, but the tag is not given there and comes
    // from the prefab.
    EXPECT_EQ(Obj("/E").tag, "Enemy");
    EXPECT_EQ(Obj("/E").transform().position(), (Vector3{4, 0, 0}));
}

// One row of broken content: the name for the test, the scene text, and a part of the message it
// must cause.
struct BadContent {
    const char* name;
    const char* json;
    const char* message;
};

class ContentErrorTest : public SceneTest, public ::testing::WithParamInterface<BadContent> {};

// Text that is not JSON already fails while being parsed, before a load is tried, so that case is
// checked and ends in the catch. The others parse well and must fail in the load.
TEST_P(ContentErrorTest, FailsWithOneMessageAndKeepsThePreviousScene) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    Json doc;
    try {
        doc = AssetDatabase::ParseJson(GetParam().json, "scenes/Bad.json");
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        return;
    }
    EXPECT_FALSE(scenes().LoadSceneNow("Bad", doc));
    auto errors = logs().Errors();
    // One mistake must give one message. The assert also keeps the next line from reading an empty
    // list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
    EXPECT_EQ(scenes().activeSceneName(), "First");
    EXPECT_NE(world().Find("/Stuff"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrorTest,
    ::testing::Values(
        BadContent{"Malformed", "{\"objects\": [\n  {\"name\": }]}",
                   "scenes/Bad.json: malformed JSON: parse error at line 2, column 12"},
        BadContent{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Gizmo"}]}]})",
                   "Bad: /A: unknown component type \"Gizmo\""},
        BadContent{"UnknownField", R"({"objects": [{"name": "A", "children": [{"name": "B",
                   "components": [{"type": "Holder", "cuont": 1}]}]}]})",
                   "Bad: /A/B: Holder.cuont: unknown field"},
        BadContent{"WrongType",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "x"}]}]})",
                   "Bad: /A: Holder.count: expected an integer, got a string"},
        BadContent{"BadEnum",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Fly"}]}]})",
                   "Holder.mode: unknown value \"Fly\""},
        BadContent{"UnresolvedRef",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "other": "/Nowhere"}]}]})",
                   "Bad: /A: Holder.other: no object at /Nowhere"},
        BadContent{"WrongComponentRef",
                   R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "/A/B"}],
                   "children": [{"name": "B"}]}]})",
                   "Holder.peer: no suitable component on /A/B"},
        BadContent{"MissingPrefab", R"({"objects": [{"name": "A", "prefab": "prefabs/none.json"}]})",
                   "Bad: /A: prefab: prefabs/none.json: file not found"},
        BadContent{"EscapingPath", R"({"objects": [{"name": "A", "prefab": "../secret.json"}]})",
                   "leaves the content folder"},
        BadContent{"BadLayer", R"({"objects": [{"name": "A", "layer": 40}]})",
                   "layer: expected an integer from 0 to 31"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// Makes a new object while its scene is being unloaded, as a removed enemy may spawn a replacement.
class SpawnOnDisable : public Behaviour {
public:
    // Static, because the component is gone with its scene by the time the test reads the count.
    static inline int made = 0;
    // The object is created in any case, but counted only while scenes are being unloaded, so the
    // count proves that the hook ran at that moment.
    void OnDisable() override {
        if (world().unloadingScenes()) ++made;
        world().CreateGameObject("Late");
    }
};

TEST_F(SceneTest, ObjectsMadeDuringUnloadGoWithTheOldScene) {
    world().registry().Register<SpawnOnDisable>("SpawnOnDisable");
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "SpawnOnDisable"}]}]})");
    scenes().LoadScene("Second");
    Frames(1);
    // Checked first, since Late would also be missing if OnDisable had not run at all.
    EXPECT_EQ(SpawnOnDisable::made, 1);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
    EXPECT_EQ(world().Find("/Late"), nullptr);
    EXPECT_NE(world().Find("/Other"), nullptr);
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// A range whose setters each check against the other bound: set in the file's key order ("high"
// before "low") it loads, but copied field by field in declared order it refuses the first value.
class Range : public Behaviour {
public:
    float low() const { return low_; }
    float high() const { return high_; }
    // Equal bounds are accepted; only a low strictly above the current high is refused, and the
    // old value then stays.
    void SetLow(float v) {
        if (v > high_) throw FieldError("low above high");
        low_ = v;
    }
    void SetHigh(float v) {
        if (v < low_) throw FieldError("high below low");
        high_ = v;
    }
    static void Reflect(TypeBuilder<Range>& t) {
        // Low is declared before high, and a copy sets them in that order. Swapping the two would
        // let the range of 5 to 10 be copied, and the tests for a failed copy would no longer
        // cause one.
        t.Property("low", &Range::low, &Range::SetLow).Property("high", &Range::high, &Range::SetHigh);
    }

private:
    // The defaults decide what fails. Copying 5 to 10 begins with low 5 against high 1 and throws,
    // while setting high to 10 first lets 5 pass. The rich scene changes only high, to 4, so its
    // low of 0 copies without trouble.
    float low_ = 0, high_ = 1;
};

// Every kind of field and reference: to a root, a child, a component, inside a prefab instance
// (with an override and a component the instance adds), a prefab template; an inactive subtree.
constexpr const char* kRichScene = R"({"objects": [
    {"name": "A", "components": [{"type": "Holder", "count": 2, "speed": 1.5, "label": "hi",
        "offset": [1, 2, 3], "tint": "#ff000080", "mode": "Run", "table": [1, 2, 3],
        "other": "/B/C", "peer": "/E/Gun#Holder", "points": ["/B", "./D", "prefabs/enemy.json"]}],
     "children": [{"name": "D", "active": false, "children": [{"name": "Deep", "tag": "Deep", "layer": 3}]}]},
    {"name": "B", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Holder", "other": "/A/D/Deep"}], "children": [{"name": "C"}]},
    {"name": "E", "prefab": "prefabs/enemy.json", "transform": {"position": [4, 0, 0]},
     "components": [{"type": "Range", "high": 4}],
     "overrides": {"Gun": {"components": [{"type": "Holder", "count": 7, "peer": "/A#Holder"}]}}}
]})";

// Adds the Range type and one scene with many kinds of references, loaded by most tests here more
// than once so that the copy and the build can be compared.
class SceneTemplateTest : public SceneTest {
protected:
    SceneTemplateTest() {
        world().registry().Register<Range>("Range");
        dir.Write("scenes/Rich.json", kRichScene);
    }
    // Takes over the scene, turns it into text and gives it back to the world to discard. The dump
    // has to come first, because the move leaves nothing to read.
    std::vector<std::string> DumpOf(std::unique_ptr<Scene> scene) {
        std::vector<std::string> dump = test::DumpScene(*scene);
        world().DiscardStagingScene(std::move(scene));
        return dump;
    }
};

TEST_F(SceneTemplateTest, LoadsAfterTheFirstAreCopiesOfWhatTheFileBuilds) {
    ContentLoader loader(world());
    Json doc = world().assets().ReadJson("scenes/Rich.json");
    // BuildScene works from the parsed document, so its dump is the measure for the loads that go
    // through LoadScene.
    std::vector<std::string> built = DumpOf(loader.BuildScene(doc, "scenes/Rich.json", "Rich"));
    // Two empty dumps would also be equal, so this makes sure there is something to compare.
    ASSERT_GT(built.size(), 10u);
    // Several rounds show that neither making a copy nor discarding it changes what the next copy
    // contains.
    for (int load = 0; load < 3; ++load) {
        std::vector<std::string> copied = DumpOf(loader.LoadScene("scenes/Rich.json", "Rich"));
        EXPECT_EQ(copied, built) << "load " << load;
    }
    for (const std::string& line : built) EXPECT_EQ(line.find("(elsewhere)"), std::string::npos) << line;
}

TEST_F(SceneTemplateTest, ACopyIsItsOwnSceneAndTheTemplateNeverChanges) {
    LoadScene(R"({"objects": []})");
    ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
    // Both edits are made on the loaded scene. If it shared anything with the template, the next
    // load would show 99 or the moved position.
    Comp<Holder>("/A").count = 99;
    Obj("/B").transform().SetLocalPosition({9, 9, 9});
    Frames(1);
    ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
    // Fetched again after the reload, because the earlier component went with its scene.
    auto& a = Comp<Holder>("/A");
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(Obj("/B").transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(a.other.Get(), &Obj("/B/C"));
    EXPECT_EQ(a.peer.Get(), &Comp<Holder>("/E/Gun"));
    // A and Gun point at each other, and Gun sits inside a prefab instance, so whichever is copied
    // first refers to an object that comes later. Both ends must still land in the new scene.
    EXPECT_EQ(Comp<Holder>("/E/Gun").peer.Get(), &a);
    EXPECT_EQ(Comp<Holder>("/E").other.Get(), &Obj("/E/Gun"));
    EXPECT_EQ(Comp<Holder>("/B").other.Get(), world().Find("/A/D/Deep"));
    ASSERT_EQ(a.points.size(), 3u);
    // A reference to a prefab file is not part of the scene, so the copy keeps pointing at the
    // same template that LoadPrefab returns.
    EXPECT_EQ(a.points[2].Get(), world().assets().LoadPrefab("prefabs/enemy.json"));
    // Deep has no active setting of its own; it is off because its parent D is.
    EXPECT_FALSE(Obj("/A/D/Deep").activeInHierarchy());
    EXPECT_EQ(Comp<Range>("/E").high(), 4);
    // The four are on A, B, E and E/Gun. Holders in the scene template or the prefab must not be
    // found here.
    EXPECT_EQ(world().FindObjectsOfType<Holder>().size(), 4u);  // the previous load's went with it
}

TEST_F(SceneTemplateTest, AChangedFileIsBuiltAgainAndABrokenOneStillFails) {
    ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
    // The rewritten file has to replace the kept template; otherwise the old objects would be
    // copied again and /A would still be found.
    dir.Write("scenes/Rich.json",
              R"({"objects": [{"name": "Changed", "components": [{"type": "Holder"}]}]})");
    ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
    EXPECT_NE(world().Find("/Changed"), nullptr);
    EXPECT_EQ(world().Find("/A"), nullptr);
    dir.Write("scenes/Rich.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // The template of the last good version must not hide the error: the load fails instead of
    // falling back to it.
    EXPECT_FALSE(scenes().LoadSceneNow("Rich"));
    EXPECT_TRUE(logs().Contains("scenes/Rich.json: /X: unknown component type \"Nope\"", LogLevel::Error));
    EXPECT_NE(world().Find("/Changed"), nullptr);  // the previous scene stays
}

TEST_F(SceneTemplateTest, ASceneThatCannotBeCopiedIsBuiltFromItsFile) {
    dir.Write("scenes/Rich.json", R"({"objects": [{"name": "R", "components": [{"type": "Range", "low": 5,
        "high": 10}]}]})");
    // Both loads succeed with the right values even though the copy is refused, since the scene is
    // then built from its file.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
        EXPECT_EQ(Comp<Range>("/R").low(), 5);
        EXPECT_EQ(Comp<Range>("/R").high(), 10);
    }
    // The fallback is logged as an error, with the setter's own reason in brackets, although
    // LoadSceneNow returned true.
    EXPECT_TRUE(
        logs().Contains("could not be copied from its template (low above high); built from "
                        "scenes/Rich.json",
                        LogLevel::Error));
}

// A copy that fails half way must leave nothing behind for the next one: the rebuilt scene's
// objects take the slots of the dropped template's, whose copies are gone.
TEST_F(SceneTemplateTest, AFailedCopyLeavesNoMappingForTheNextCopy) {
    dir.Write("scenes/Rich.json", R"({"objects": [{"name": "R", "components": [{"type": "Range", "low": 5,
        "high": 10}]}]})");
    ASSERT_TRUE(scenes().LoadSceneNow("Rich"));
    GameObject* holder = world().CreateGameObject("Holder");
    auto* h = world().AddComponent<Holder>(*holder);
    // One reference leads out of the object to be copied and one leads back into it. The copy must
    // keep the first and redirect the second.
    h->other = &Obj("/R");
    h->peer = h;
    GameObject* copy = world().Instantiate(*holder);
    auto* copied = copy->GetComponent<Holder>();
    // A mapping left over from the failed copy could match R's slot and send this reference to an
    // object that is gone.
    EXPECT_EQ(copied->other.Get(), &Obj("/R"));
    EXPECT_EQ(copied->peer.Get(), copied);
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// The game can end while a background load has built its scene and waits to switch to it (the
// driver quits, the built-in player's last mission ends): the world's teardown must not touch the
// staged scene's objects after it has freed them.
TEST_F(SceneTest, AWorldEndsWhileABackgroundLoadWaitsToSwitch) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    auto op = scenes().LoadSceneAsync("Second");
    // Holds the load at its last step: the scene is built, progress stays at 0.9 and the switch
    // waits.
    op->allowSceneActivation = false;
    // The loop ends at 0.9 or after ten frames, so a stuck load fails at the next line and does
    // not hang.
    for (int i = 0; i < 10 && op->progress() < 0.9f; ++i) Frames(1);
    ASSERT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // Ending both fixture members here puts the teardown inside the test, while the operation is
    // still held and its scene still staged.
    logs_.reset();
    world_.reset();  // under the sanitizers, a use after free fails here
}

}  // namespace
}  // namespace ss
