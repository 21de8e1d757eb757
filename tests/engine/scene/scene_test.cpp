#include <gtest/gtest.h>

#include "engine/scene/content_loader.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Survives scene loads, like the game's carry-over record.
class Keeper : public Behaviour {
public:
    int value = 0;
    void Awake() override { world().DontDestroyOnLoad(gameObject()); }
    static void Reflect(TypeBuilder<Keeper>& t) { t.Field("value", &Keeper::value); }
};

enum class Mode { Walk, Run };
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
    SceneTest() {
        world().registry().Register<Keeper>("Keeper");
        world().registry().Register<Holder>("Holder");
        world().assets().SetContentRoot(dir.path());
        dir.Write("build.json", R"({"scenes": ["First", "Second", "Broken"]})");
        dir.Write("scenes/First.json", R"({"objects": [
            {"name": "Record", "components": [{"type": "Keeper", "value": 5}]},
            {"name": "Stuff"}]})");
        dir.Write("scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
        dir.Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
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
    Comp<Keeper>("/Record").value = 9;
    scenes().LoadScene(1);
    EXPECT_EQ(scenes().activeSceneName(), "First");  // takes effect at the end of the frame
    Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
    EXPECT_EQ(world().Find("/Stuff"), nullptr);
    ASSERT_NE(world().Find("/Other"), nullptr);
    EXPECT_EQ(Comp<Keeper>("/Record").value, 9);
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
    while (!op->isDone()) {
        seen.push_back(op->progress());
        Frames(1);
        ASSERT_LT(seen.size(), 20u);
    }
    EXPECT_EQ(seen.back(), 0.9f);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
}

TEST_F(SceneTest, FailedLoadKeepsThePreviousScene) {
    ASSERT_TRUE(scenes().LoadSceneNow("First"));
    scenes().LoadScene("Broken");
    Frames(1);
    EXPECT_EQ(scenes().activeSceneName(), "First");
    EXPECT_NE(world().Find("/Stuff"), nullptr);
    EXPECT_TRUE(logs().Contains("scenes/Broken.json: /X: unknown component type \"Nope\"", LogLevel::Error));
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
    EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h.mode, Mode::Run);
    EXPECT_EQ(h.table, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.other.Get(), &Obj("/B/C"));
    EXPECT_EQ(h.peer.Get(), &Comp<Holder>("/B"));
    ASSERT_EQ(h.points.size(), 2u);
    EXPECT_EQ(h.points[1].Get(), &Obj("/A/D"));
    auto& enemy = Comp<Holder>("/E");
    EXPECT_EQ(enemy.count, 3);
    EXPECT_EQ(enemy.other.Get(), &Obj("/E/Gun"));  // remapped into the instance
    EXPECT_EQ(Comp<Holder>("/E/Gun").count, 7);
    EXPECT_EQ(Comp<Holder>("/E/Gun").label, "gun");
    EXPECT_EQ(Obj("/E").tag, "Enemy");
    EXPECT_EQ(Obj("/E").transform().position(), (Vector3{4, 0, 0}));
}

struct BadContent {
    const char* name;
    const char* json;
    const char* message;
};

class ContentErrorTest : public SceneTest, public ::testing::WithParamInterface<BadContent> {};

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
    static inline int made = 0;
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
    EXPECT_EQ(SpawnOnDisable::made, 1);
    EXPECT_EQ(scenes().activeSceneName(), "Second");
    EXPECT_EQ(world().Find("/Late"), nullptr);
    EXPECT_NE(world().Find("/Other"), nullptr);
}

}  // namespace
}  // namespace ss
