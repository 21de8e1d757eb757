/*
 * Runs navigation agents and surfaces inside a stepped world: scenes come from JSON text, and
 * positions, path state, active surface and log lines are read back. The fixture installs the
 * navigation service and gives it a geometry source that reads box components, so a surface bakes
 * from the boxes below it in the scene. That setup has to precede the scene load, because tests
 * query the mesh right after loading. A destination is answered later than it is asked for, so
 * walks are stepped until the path is neither pending nor held.
 */
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

// Level geometry for the tests, so that they do not need the physics module: a box of the given
// size on its object, baked through the service's geometry source like a collider would be.
class TestBox : public Component {
public:
    // Full edge lengths, not half extents: the floors are 1 high and centred at y = -0.5, which
    // puts their top at y = 0.
    Vector3 size{1, 1, 1};
    static void Reflect(TypeBuilder<TestBox>& t) { t.Field("size", &TestBox::size); }
};

// Shared by all the tests here; the helpers look objects up by scene path on every call, so they
// keep working after another scene is loaded.
class NavTest : public test::WorldFixture {
protected:
    // InstallNav has to come first, since nav() dereferences the service it looks up. The box type
    // must be registered before a scene names it.
    NavTest() {
        InstallNav(world());
        world().registry().Register<TestBox, Component>("TestBox");
        nav().SetGeometrySource([](const Component& c, NavGeometry& g) {
            // Components of other types add nothing to the bake. Boxes are given in world space,
            // with the size multiplied axis by axis by the object's world scale.
            if (const auto* b = dynamic_cast<const TestBox*>(&c))
                g.AddBox(b->transform().position(), Vector3::Scale(b->size, b->transform().lossyScale()),
                         b->transform().rotation());
        });
    }
    Navigation& nav() { return *world().GetService<Navigation>(); }
    NavMeshAgent& Agent(std::string_view path = "/Agent") { return Comp<NavMeshAgent>(path); }
    Vector3 Pos(std::string_view path = "/Agent") { return Obj(path).transform().position(); }

    // Steps until the agent has stopped at the end of its path; returns the seconds it took.
    double WalkToEnd(NavMeshAgent& a, double limit = 20) {
        // Steps at least one frame. If the walk never ends, the result is about `limit` rather
        // than a failure, so callers must check the time or the final position themselves.
        double t = 0;
        while (t < limit) {
            Frames(1);
            t += dt;
            // Both conditions are needed: a request that is still pending may not have a path yet,
            // and hasPath() alone could then be mistaken for arrival.
            if (!a.pathPending() && !a.hasPath()) break;
        }
        return t;
    }
};

// A 20 x 20 floor with a wall across the middle (x from -6 to 6) between the agent and z = +5.
constexpr const char* kWalledFloor = R"({"objects": [
    {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "TestBox", "size": [20, 1, 20]}]},
        {"name": "Wall", "transform": {"position": [0, 1, 0]}, "components": [{"type": "TestBox", "size": [12, 2, 1]}]}
    ]},
    {"name": "Agent", "transform": {"position": [0, 0, -5]}, "components": [{"type": "NavMeshAgent"}]}
]})";

TEST_F(NavTest, AgentWalksAroundTheWallToItsStoppingDistance) {
    struct Case {
        float stopping;
        bool braking;
    };
    // Walk right up to the goal, stop 1.5 m short with braking, and stop 1.5 m short without it.
    for (Case c : {Case{0, true}, Case{1.5f, true}, Case{1.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stopping << " braking " << c.braking);
        // Loaded anew for each case so that every walk starts at (0, 0, -5); the agent is looked
        // up after the load, not kept from the round before.
        LoadScene(kWalledFloor);
        NavMeshAgent& a = Agent();
        a.SetStoppingDistance(c.stopping);
        a.autoBraking = c.braking;
        const Vector3 goal{0, 0, 5};
        ASSERT_TRUE(a.SetDestination(goal));
        EXPECT_TRUE(a.pathPending());
        EXPECT_GT(a.remainingDistance(), 9.9f);  // no false arrival while pending

        // -1 marks "no reading yet", as a distance is not negative; the huge start value of `last`
        // keeps the first reading from counting as an increase.
        float first = -1, last = 1e9f;
        float nearestWall = 1e9f;
        float speedNearStop = -1;
        int increases = 0;
        double t = 0;
        for (; t < 20 && (a.pathPending() || a.hasPath()); t += dt) {
            Frames(1);
            // Readings taken while pending are left out, or `first` would not be the length of the
            // path found. The frame still counts towards t.
            if (a.pathPending()) continue;
            float d = a.remainingDistance();
            // The first settled reading is the whole way still to go. Even touching the wall's
            // corners at (6, -0.5) and (6, 0.5), that is 7.5 + 1 + 7.5 = 16 m, against 10 m in a
            // straight line.
            if (first < 0) first = d;
            // A millimetre of slack, so rounding is not taken for the distance growing.
            if (d > last + 1e-3f) ++increases;
            last = d;
            // Sampled once, on the first frame within 0.25 m of the stop: below 1.75 m remaining
            // when the stopping distance is 1.5. Braking has to show here already, so the checks
            // below separate the two modes by this speed.
            if (speedNearStop < 0 && d < c.stopping + 0.25f) speedNearStop = a.velocity().magnitude();
            Vector3 p = Pos();
            // The wall is 1 m thick around z = 0, so |z| - 0.5 is the gap to its face. Beyond its
            // ends, at |x| of 6 or more, z may pass through 0 and the gap means nothing.
            if (std::fabs(p.x) < 6) nearestWall = std::min(nearestWall, std::fabs(p.z) - 0.5f);
        }
        // Along the way round (about 16.6 m), not the 10 m straight through the wall.
        EXPECT_GT(first, 15.0f);
        EXPECT_EQ(increases, 0);
        EXPECT_FALSE(a.hasPath());
        EXPECT_LE(a.remainingDistance(), c.stopping + 0.1f);
        EXPECT_EQ(a.velocity(), Vector3::zero());
        EXPECT_GE(nearestWall, 0.3f);  // it went round, never through
        // For a way of about 16.6 m these bounds allow an average of roughly 2 to 4 m/s, which
        // catches both a crawl and a jump.
        EXPECT_GT(t, 4.0);
        EXPECT_LT(t, 8.0);
        float left = Vector3::Distance(Pos(), goal);
        EXPECT_LE(left, c.stopping + 0.15f);
        // For 1.5 the agent must rest between 1.2 and 1.65 m from the goal. For 0 the lower bound
        // is -0.3 and cannot fail; only the upper one counts.
        EXPECT_GE(left, c.stopping - 0.3f);  // stopped at the stopping distance, did not overrun
        if (c.braking) {
            EXPECT_LT(speedNearStop, 2.5f);
        } else {
            EXPECT_GT(speedNearStop, 3.0f);
        }
        // Skipped for 0, where the agent stands on the goal and the direction to it is arbitrary.
        // A dot product of 0.7 allows about 45 degrees either way.
        if (c.stopping > 0) {
            // It faces the way it last walked: roughly towards the goal.
            EXPECT_GT(Vector3::Dot(Obj("/Agent").transform().forward(), (goal - Pos()).normalized()), 0.7f);
        }
        Vector3 before = Pos();
        Seconds(1);
        EXPECT_EQ(Pos(), before);  // and stays there
    }
}

TEST_F(NavTest, StoppedAgentAndZeroTimeScaleFreeze) {
    LoadScene(kWalledFloor);
    NavMeshAgent& a = Agent();
    ASSERT_TRUE(a.SetDestination({0, 0, 5}));
    Seconds(1);
    ASSERT_TRUE(a.hasPath());

    a.SetIsStopped(true);
    // One frame lets the stop take effect before the position is recorded, as the comparison
    // afterwards is exact.
    Frames(1);
    Vector3 held = Pos();
    float remaining = a.remainingDistance();
    Seconds(1);
    EXPECT_EQ(Pos(), held);
    EXPECT_TRUE(a.hasPath());  // the path is kept
    EXPECT_FLOAT_EQ(a.remainingDistance(), remaining);
    EXPECT_EQ(a.velocity(), Vector3::zero());
    a.SetIsStopped(false);
    Seconds(0.5);
    // No new destination was set, so this movement can only come from the path that was kept.
    EXPECT_GT(Vector3::Distance(Pos(), held), 0.5f);

    // The agent itself is not stopped here; only the world's time stands still, which must neither
    // move it nor end its path.
    world().SetTimeScale(0);
    Vector3 frozen = Pos();
    Seconds(1);
    EXPECT_EQ(Pos(), frozen);
    EXPECT_TRUE(a.hasPath());
    // Must be restored before WalkToEnd, which counts frames whether or not the agent moves and
    // would otherwise run to its limit.
    world().SetTimeScale(1);
    EXPECT_LT(WalkToEnd(a), 10);
    EXPECT_LE(Vector3::Distance(Pos(), {0, 0, 5}), 0.15f);
}

TEST_F(NavTest, WarpAndTeleport) {
    LoadScene(kWalledFloor);
    NavMeshAgent& a = Agent();
    ASSERT_TRUE(a.SetDestination({0, 0, 5}));
    Seconds(0.5);

    // Warp drops the path and stands the agent on the mesh below the point.
    EXPECT_TRUE(a.Warp({5, 1, 5}));
    EXPECT_FALSE(a.hasPath());
    EXPECT_NEAR(Pos().x, 5, 1e-3f);
    // The point was 1 m up, so y shows the drop to the mesh. It gets more slack than x and z
    // because the baked surface only approximates the floor's height.
    EXPECT_NEAR(Pos().y, 0, 0.15f);
    EXPECT_NEAR(Pos().z, 5, 1e-3f);
    // Time in which a leftover of the old walk to (0, 0, 5) would carry the agent away.
    Seconds(0.5);
    EXPECT_NEAR(Vector3::Distance(Pos(), {5, 0, 5}), 0, 0.15f);
    // Nowhere near the mesh: refused, nothing changes.
    Vector3 before = Pos();
    // The floor ends at 10 on both axes.
    EXPECT_FALSE(a.Warp({50, 0, 50}));
    EXPECT_EQ(Pos(), before);

    // Turning the object is not a teleport: the walk goes on.
    ASSERT_TRUE(a.SetDestination({-5, 0, 5}));
    Seconds(0.3);
    Obj("/Agent").transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Seconds(0.3);
    EXPECT_TRUE(a.hasPath());

    // Someone else moves the object: the agent takes that place instead of snapping back.
    Obj("/Agent").transform().SetPosition({0, 0, -8});
    Seconds(0.5);
    // Half a second of walking covers far more than 0.15 m, so this also shows that the walk to
    // (-5, 0, 5) has ended.
    EXPECT_LT(Vector3::Distance(Pos(), {0, 0, -8}), 0.15f);
    EXPECT_TRUE(a.SetDestination({5, 0, -8}));
    WalkToEnd(a);
    EXPECT_LT(Vector3::Distance(Pos(), {5, 0, -8}), 0.15f);
}

// The pillar's top is only 0.5 m square, which leaves nothing to stand on once the agent's radius
// is kept from its edges.
TEST_F(NavTest, NoWalkableGeometryIsReported) {
    LoadScene(R"({"objects": [
        {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Pillar", "transform": {"position": [0, 5, 0]}, "components": [{"type": "TestBox", "size": [0.5, 10, 0.5]}]}
        ]},
        {"name": "Agent", "transform": {"position": [3, 0, 0]}, "components": [{"type": "NavMeshAgent"}]}
    ]})");
    EXPECT_TRUE(logs().Contains("NavMeshSurface at /Level: bake produced no navmesh: no walkable geometry",
                                LogLevel::Error))
        << testing::PrintToString(logs().Errors());
    EXPECT_FALSE(Comp<NavMeshSurface>("/Level").hasNavMesh());
    EXPECT_EQ(nav().activeMesh(), nullptr);

    NavMeshAgent& a = Agent();
    // Refused at once, not left pending, so a caller can tell from the return value.
    EXPECT_FALSE(a.SetDestination({1, 0, 1}));
    Seconds(1);
    EXPECT_EQ(logs().Count("NavMeshAgent at /Agent: no navmesh to walk on"), 1);  // once, not every frame
    EXPECT_EQ(Pos(), Vector3(3, 0, 0));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
}

TEST_F(NavTest, OnlyTheActiveLevelIsBaked) {
    // Two levels side by side under one environment; the second is switched off.
    LoadScene(R"({"objects": [
        {"name": "Environment", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Level1", "children": [
                {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "TestBox", "size": [20, 1, 20]}]}]},
            {"name": "Level2", "active": false, "children": [
                {"name": "Floor", "transform": {"position": [30, -0.5, 0]}, "components": [{"type": "TestBox", "size": [20, 1, 20]}]}]}
        ]},
        {"name": "Agent", "components": [{"type": "NavMeshAgent"}]}
    ]})");
    std::vector<Vector3> corners;
    EXPECT_TRUE(nav().CalculatePath({0, 0, 0}, {5, 0, 5}, corners));
    // The active floor spans x from -10 to 10 and the other one 20 to 40, so this goal is 20 m
    // from the nearest mesh.
    EXPECT_FALSE(nav().CalculatePath({0, 0, 0}, {30, 0, 0}, corners));
    Vector3 out;
    EXPECT_FALSE(nav().SamplePosition({30, 0, 0}, 1, out));
    EXPECT_FALSE(Agent().SetDestination({30, 0, 0}));
    Seconds(1);
    EXPECT_EQ(Pos(), Vector3::zero());

    // Once the second level is active, a new bake takes it in.
    Obj("/Environment/Level2").SetActive(true);
    // The surface was enabled all along and only a child changed, so the test asks for the bake
    // itself.
    ASSERT_TRUE(Comp<NavMeshSurface>("/Environment").Bake());
    EXPECT_TRUE(nav().SamplePosition({30, 0, 0}, 1, out));
}

TEST_F(NavTest, MostRecentlyEnabledSurfaceWins) {
    LoadScene(R"({"objects": [
        {"name": "Level1", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "TestBox", "size": [20, 1, 20]}]}]},
        {"name": "Level2", "active": false, "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [30, -0.5, 0]}, "components": [{"type": "TestBox", "size": [20, 1, 20]}]}]},
        {"name": "Agent", "transform": {"position": [30, 0, 0]}, "components": [{"type": "NavMeshAgent"}]}
    ]})");
    auto onMesh = [&](Vector3 p) {
        Vector3 out;
        return nav().SamplePosition(p, 1, out);
    };
    auto& level1 = Comp<NavMeshSurface>("/Level1");
    // The second surface sits on an inactive object and does not count yet.
    EXPECT_EQ(nav().activeSurface(), &level1);
    EXPECT_TRUE(onMesh({0, 0, 0}));
    EXPECT_FALSE(onMesh({30, 0, 0}));
    EXPECT_FALSE(Agent().isOnNavMesh());

    // The level manager switches to level 2: its surface takes over, and the agent standing there walks.
    Obj("/Level2").SetActive(true);
    // Neither a bake call nor a frame lies in between: activating the object is enough to bake its
    // surface and make it the active one.
    EXPECT_EQ(nav().activeSurface(), &Comp<NavMeshSurface>("/Level2"));
    // Surfaces replace each other and are not merged, so the first floor is gone from queries
    // although its object is still active.
    EXPECT_FALSE(onMesh({0, 0, 0}));
    EXPECT_TRUE(onMesh({30, 0, 0}));
    EXPECT_TRUE(Agent().SetDestination({35, 0, 0}));
    WalkToEnd(Agent());
    EXPECT_LT(Vector3::Distance(Pos(), {35, 0, 0}), 0.15f);

    // Back to the older surface when the newer goes; nothing once both have gone.
    Comp<NavMeshSurface>("/Level2").SetEnabled(false);
    EXPECT_EQ(nav().activeSurface(), &level1);
    EXPECT_TRUE(onMesh({0, 0, 0}));
    world().Destroy(&Obj("/Level1"));
    // The frame lets the destruction finish; `level1` must not be used after it.
    Frames(1);
    EXPECT_EQ(nav().activeSurface(), nullptr);
    EXPECT_FALSE(onMesh({0, 0, 0}));
}

TEST_F(NavTest, CrowdGrowsBeyondItsFirstSize) {
    LoadScene(R"({"objects": [
        {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "TestBox", "size": [40, 1, 40]}]}]}
    ]})");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        GameObject* o = world().CreateGameObject("A" + std::to_string(i));
        // A grid of 15 columns and 10 rows, 2 m apart. The last agent, i = 149, has column 14 and
        // row 9 and stands at (13, 0, 3), so all are well inside the 40 m floor.
        const int column = i % 15, row = i / 15;
        o->transform().SetPosition(
            {-15.0f + static_cast<float>(column) * 2, 0, -15.0f + static_cast<float>(row) * 2});
        agents.push_back(o->AddComponent<NavMeshAgent>());
    }
    ASSERT_TRUE(agents.front()->SetDestination({10, 0, 10}));
    ASSERT_TRUE(agents.back()->SetDestination({-10, 0, -10}));
    Frames(1);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh()) << a->path();
    // Paths asked for before the crowd grew are still followed.
    EXPECT_TRUE(agents.front()->hasPath());
    EXPECT_TRUE(agents.back()->hasPath());
    world().Destroy(&agents.front()->gameObject());
    Seconds(1);
    // From (13, 0, 3) to (-10, 0, -10) is about 26 m, too far to finish in a second, so a missing
    // path would mean that removing another agent disturbed this one.
    EXPECT_TRUE(agents.back()->hasPath());
}

TEST_F(NavTest, BadSettingsFailTheLoad) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"NavMeshSurface", "agentRadius", "-0.5", "agent radius must be at least 0, got -0.5"},
        {"NavMeshSurface", "cellSize", "0", "cell size must be above 0, got 0"},
        {"NavMeshSurface", "cellHeight", "-1", "cell height must be above 0"},
        {"NavMeshSurface", "agentSlope", "90", "agent slope must be from 0"},
        {"NavMeshSurface", "agentHeight", "0", "agent height must be above 0"},
        {"NavMeshAgent", "radius", "0", "agent radius must be above 0"},
        {"NavMeshAgent", "radius", "2.5", "agent radius must be at most 2, got 2.5"},
        {"NavMeshAgent", "speed", "-3", "speed must be at least 0, got -3"},
        {"NavMeshAgent", "stoppingDistance", "-1", "stopping distance must be at least 0"},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier row could satisfy a later one.
        logs().Clear();
        // The value is inserted without quotes and so parses as a number, as in {"type":
        // "NavMeshSurface", "cellSize": 0}.
        std::string scene = std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") +
                            c.component + R"(", ")" + c.field + R"(": )" + c.value + "}]}]}";
        Json doc = AssetDatabase::ParseJson(scene, "bad.json");
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("bad", doc)) << c.field;
        // The error has to lead to the culprit: object path, component, field, then reason, as in
        // "/Thing: NavMeshSurface.cellSize: cell size must be above 0, got 0".
        std::string where = std::string("/Thing: ") + c.component + "." + c.field + ": " + c.message;
        EXPECT_TRUE(logs().Contains(where, LogLevel::Error)) << where << "\n"
                                                             << testing::PrintToString(logs().Errors());
    }
}

}  // namespace
}  // namespace ss
