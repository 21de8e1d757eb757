#include <map>

#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

// Counts trigger callbacks per "<object>.<event>(<other object>)".
class TriggerProbe : public Behaviour {
public:
    static inline std::map<std::string, int>* counts = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        if (counts) ++(*counts)[gameObject().name + "." + what + "(" + other.gameObject().name + ")"];
    }
};

class PhysicsTriggerTest : public PhysicsFixture {
protected:
    PhysicsTriggerTest() {
        world().registry().Register<TriggerProbe>("TriggerProbe");
        TriggerProbe::counts = &counts;
    }
    ~PhysicsTriggerTest() override { TriggerProbe::counts = nullptr; }
    // The counts so far, and a fresh start.
    std::map<std::string, int> Take() { return std::exchange(counts, {}); }
    std::map<std::string, int> counts;
};

using Counts = std::map<std::string, int>;

// A trigger zone at the origin and a ball that starts well away from it.
constexpr const char* kZoneAndBall = R"({"objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
    {"name": "Ball", "transform": {"position": [10, 0, 0]},
     "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "TriggerProbe"}]}
]})";

TEST_F(PhysicsTriggerTest, EnterStayExitReachBothObjectsOncePerFixedStep) {
    LoadScene(kZoneAndBall);
    Frames(3);
    EXPECT_EQ(Take(), Counts{});

    Obj("/Ball").transform().SetPosition({1.4f, 0, 0});  // overlapping the zone's face at x = 1
    Frames(4);
    EXPECT_EQ(Take(), (Counts{{"Zone.Enter(Ball)", 1},
                              {"Ball.Enter(Zone)", 1},
                              {"Zone.Stay(Ball)", 3},
                              {"Ball.Stay(Zone)", 3}}));

    // Two fixed steps in one frame: two stays.
    dt = 2.0 / 60.0;
    Frames(1);
    dt = 1.0 / 60.0;
    EXPECT_EQ(Take(), (Counts{{"Zone.Stay(Ball)", 2}, {"Ball.Stay(Zone)", 2}}));

    Obj("/Ball").transform().SetPosition({1.6f, 0, 0});  // clear of it
    Frames(2);
    EXPECT_EQ(Take(), (Counts{{"Zone.Exit(Ball)", 1}, {"Ball.Exit(Zone)", 1}}));

    // No time, no fixed steps, no events.
    Obj("/Ball").transform().SetPosition({0, 0, 0});
    world().SetTimeScale(0);
    Frames(3);
    EXPECT_EQ(Take(), Counts{});
}

TEST_F(PhysicsTriggerTest, OverlappingTriggersAreOnePairSeenFromBothSides) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
        {"name": "B", "transform": {"position": [1.5, 0, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
        {"name": "Ball", "transform": {"position": [0.8, 0, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.3}, {"type": "TriggerProbe"}]}
    ]})");
    Seconds(0.1);
    Counts c = Take();
    const int stays = c["A.Stay(B)"];
    EXPECT_GE(stays, 2);
    EXPECT_EQ(c, (Counts{{"A.Enter(B)", 1},
                         {"B.Enter(A)", 1},
                         {"A.Enter(Ball)", 1},
                         {"Ball.Enter(A)", 1},
                         {"B.Enter(Ball)", 1},
                         {"Ball.Enter(B)", 1},
                         {"A.Stay(B)", stays},
                         {"B.Stay(A)", stays},
                         {"A.Stay(Ball)", stays},
                         {"Ball.Stay(A)", stays},
                         {"B.Stay(Ball)", stays},
                         {"Ball.Stay(B)", stays}}));

    Obj("/B").transform().SetPosition({5, 0, 0});  // away from both
    Frames(3);
    c = Take();
    EXPECT_EQ(c["A.Exit(B)"], 1);
    EXPECT_EQ(c["B.Exit(A)"], 1);
    EXPECT_EQ(c["B.Exit(Ball)"], 1);
    EXPECT_EQ(c["Ball.Exit(B)"], 1);
    EXPECT_EQ(c.count("A.Exit(Ball)"), 0u);
}

TEST_F(PhysicsTriggerTest, ADisabledOrDestroyedColliderGoesQuietWithoutExit) {
    LoadScene(kZoneAndBall);
    Obj("/Ball").transform().SetPosition({0.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(Take()["Zone.Stay(Ball)"], 2);

    // Disabled midway: no exit, no more stays.
    Comp<BoxCollider>("/Zone").SetEnabled(false);
    Frames(3);
    EXPECT_EQ(Take(), Counts{});
    // Back on while still overlapping: a fresh enter.
    Comp<BoxCollider>("/Zone").SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Take(), (Counts{{"Zone.Enter(Ball)", 1},
                              {"Ball.Enter(Zone)", 1},
                              {"Zone.Stay(Ball)", 1},
                              {"Ball.Stay(Zone)", 1}}));

    // The other side deactivated, then destroyed: the same silence.
    Obj("/Ball").SetActive(false);
    Frames(2);
    EXPECT_EQ(Take(), Counts{});
    Obj("/Ball").SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Counts{{"Zone.Enter(Ball)", 1}, {"Ball.Enter(Zone)", 1}}));
    world().Destroy(&Obj("/Ball"));
    Frames(3);  // the destroy frame still has its step
    EXPECT_EQ(Take(), (Counts{{"Zone.Stay(Ball)", 1}, {"Ball.Stay(Zone)", 1}}));
}

TEST_F(PhysicsTriggerTest, TriggersSeeStaticCollidersControllersAndBodiesButNotTheirOwnObject) {
    LoadScene(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                        {"type": "SphereCollider"}, {"type": "TriggerProbe"}]},
        {"name": "Pillar", "transform": {"position": [1.5, 0, 1.5]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Player", "transform": {"position": [-6, 0, 0]}, "components": [{"type": "CharacterController"}]},
        {"name": "Crate", "transform": {"position": [0, 2, 6]}, "components": [{"type": "BoxCollider"},
            {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, -10]}]},
        {"name": "Rig", "transform": {"position": [10, 0, 0]}, "components": [{"type": "Rigidbody", "isKinematic": true}],
         "children": [{"name": "Sensor", "transform": {"position": [0, 0, -8]},
                       "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "TriggerProbe"}]},
                      {"name": "Hull", "transform": {"position": [0, 0, -8]}, "components": [{"type": "BoxCollider"}]}]}
    ]})");
    Frames(1);
    EXPECT_EQ(Take(),
              (Counts{{"Zone.Enter(Pillar)", 1}}));  // static, from the first step; never its own sphere

    Comp<CharacterController>("/Player").Move({4, 0, 0});
    Frames(1);
    Counts c = Take();
    EXPECT_EQ(c["Zone.Enter(Player)"], 1);
    EXPECT_EQ(c["Zone.Stay(Pillar)"], 1);

    Frames(60);  // the crate flies through the zone and out of the far side
    c = Take();
    EXPECT_EQ(c["Zone.Enter(Crate)"], 1);
    EXPECT_EQ(c["Zone.Exit(Crate)"], 1);
    EXPECT_EQ(c["Zone.Stay(Player)"], 60);
    EXPECT_LT(Obj("/Crate").transform().position().z, -2.5f);
    EXPECT_EQ(c.count("Sensor.Enter(Hull)"), 0u);  // parts of one body never trigger each other
    EXPECT_EQ(c.count("Sensor.Enter(Zone)"), 0u);
}

TEST_F(PhysicsTriggerTest, ARestingPairStaysUntilEitherSideMovesOrReshapes) {
    LoadScene(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
        {"name": "Slab", "transform": {"position": [0, -1.5, 0]}, "components": [{"type": "BoxCollider", "size": [4, 2, 4]}]}
    ]})");
    Frames(5);  // neither moves: the pair holds every step
    EXPECT_EQ(Take(), (Counts{{"Zone.Enter(Slab)", 1}, {"Zone.Stay(Slab)", 4}}));

    Obj("/Slab").transform().SetPosition({0, -3, 0});  // the static side moves away
    Frames(2);
    EXPECT_EQ(Take(), (Counts{{"Zone.Exit(Slab)", 1}}));

    Comp<BoxCollider>("/Slab").SetSize({4, 5, 4});  // grown back into the zone where it stands
    Frames(2);
    EXPECT_EQ(Take(), (Counts{{"Zone.Enter(Slab)", 1}, {"Zone.Stay(Slab)", 1}}));

    Comp<BoxCollider>("/Zone").SetSize({0.5f, 0.5f, 0.5f});  // the trigger shrinks clear of it
    Frames(1);
    EXPECT_EQ(Take(), (Counts{{"Zone.Exit(Slab)", 1}}));
}

// A capsule (radius 0.5, height 2) beside a 2 m trigger box: touching when its axis is within the
// radius of the box, whose edges Bullet rounds by their margin (0.04 here).
TEST_F(PhysicsTriggerTest, CapsulesBesideABoxTouchWhereTheirSurfacesMeet) {
    struct Case {
        float x, z;
        bool touching;
    };
    const Case cases[] = {
        {1.3f, 0, true},          // well into the face
        {1.495f, 0, true},        // just inside the face
        {1.52f, 0, false},        // just clear of it
        {2.5f, 0, false},         // far
        {1.33f, 1.33f, true},     // by the edge, inside its rounding
        {1.345f, 1.345f, false},  // by the edge: a sharp box would touch, the rounded one does not
        {0, 0, true},             // right through it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        LoadScene(R"({"objects": [
            {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
            {"name": "Pole", "transform": {"position": [)" +
                  std::to_string(c.x) + ", 0.3, " + std::to_string(c.z) +
                  R"(]}, "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}]}
        ]})");
        Take();
        Frames(1);
        EXPECT_EQ(Take().count("Zone.Enter(Pole)"), c.touching ? 1u : 0u);
    }
}

TEST_F(PhysicsTriggerTest, DebrisFallingThroughAZoneIsNotReported) {
    LoadScene(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerProbe"}]},
        {"name": "Piece", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "Rigidbody", "debris": true}, {"type": "TriggerProbe"}]},
        {"name": "Ball", "transform": {"position": [0.5, 3, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody"}, {"type": "TriggerProbe"}]}
    ]})");
    Seconds(2);
    EXPECT_LT(Obj("/Piece").transform().position().y, -5);
    // The ball beside it falls through the zone as well, and is heard.
    const Counts heard = Take();
    EXPECT_EQ(heard.count("Zone.Enter(Ball)"), 1u);
    EXPECT_EQ(heard.count("Zone.Exit(Ball)"), 1u);
    for (const auto& [event, n] : heard) EXPECT_EQ(event.find("Piece"), std::string::npos) << event;
}

}  // namespace
}  // namespace ss
