// Agents on a navmesh: sight, engaging, idling and reactions, seen from the scene.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "framework/ai/ai_cover_point.h"
#include "tests/framework/ai/ai_fixture.h"

namespace ss {
namespace {

// Each test puts a scene together from a level, a player and agents, lets time pass with Seconds
// or Frames, and then reads the agents' state and the hits the player took.
class AiBehaviourTest : public test::AiFixture {
protected:
    // Stands in for the player and keeps the hits it takes, so a test can tell whether shots
    // arrived.
    test::DamageProbe& player() { return Comp<test::DamageProbe>("/Player"); }
    // Stands where it is while idle: a patrol without points.
    static constexpr const char* kStill = R"("idleBehaviour": "Patrol", "senseInterval": 0.1)";
    // With full accuracy, a player without hits means that the agent did not fire, not that it
    // missed.
    static constexpr const char* kSureShot = R"("accuracy": 1, "fireRate": 4)";
};

// State, sight and hits are checked together: an agent that does not see the player must neither
// engage nor hit.
TEST_F(AiBehaviourTest, EngagesAndFiresOnlyWhenItSeesThePlayer) {
    struct Case {
        const char* what;
        float playerZ;
        std::string wall;
        std::string behaviour;
        bool engages;
    };
    // Starts with a comma because it is added to the level's own objects. The box is 3 high around
    // a centre at 1.5, so it stands from the ground up, halfway between the agent at z = 0 and the
    // player at z = 10.
    const std::string wall = R"(, {"name": "Wall", "transform": {"position": [0, 1.5, 5]},
        "components": [{"type": "BoxCollider", "size": [8, 3, 0.5]}]})";
    // Each later case changes one thing from the first: a wall, a sight range of 8 for a distance
    // of 10, or a player on the side the agent does not face.
    const Case cases[] = {
        {"in plain sight", 10, "", kStill, true},
        {"behind a wall", 10, wall, kStill, false},
        {"beyond sight range", 10, "", std::string(kStill) + R"(, "sightRange": 8)", false},
        {"behind its back", -10, "", kStill, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case afresh, so that hits and agents from the one before cannot count in the
        // next.
        Restart();
        LoadScene(Scene({Level(c.wall), Player(0, c.playerZ), Agent("Enemy", 0, 0, c.behaviour, kSureShot)}));
        Seconds(1.5);
        EXPECT_EQ(BehaviourOf("/Enemy").state() == AiState::Engage, c.engages);
        EXPECT_EQ(BehaviourOf("/Enemy").canSeeTarget(), c.engages);
        EXPECT_EQ(!player().hits.empty(), c.engages);
    }
}

TEST_F(AiBehaviourTest, DamageFromBehindMakesItTurnAndFightBack) {
    LoadScene(Scene({Level(), Player(0, -10), Agent("Enemy", 0, 0, kStill, kSureShot, 100)}));
    Seconds(1.0);
    // A second has passed with the player behind its back. Without this check the turn below could
    // come from sight, not from the damage.
    ASSERT_EQ(BehaviourOf("/Enemy").state(), AiState::Idle);
    // The hit goes to a body part and must reach the agent from there. The state changes within
    // the call itself, before any time passes.
    Obj("/Enemy/Body").SendMessage("Damage", 5.0f);
    EXPECT_EQ(BehaviourOf("/Enemy").state(), AiState::Engage);
    Seconds(1.5);
    Vector3 toPlayer =
        (Obj("/Player").transform().position() - Obj("/Enemy").transform().position()).normalized();
    // A dot product above 0.95 means that it faces the player to within about 18 degrees.
    EXPECT_GT(Vector3::Dot(Obj("/Enemy").transform().forward(), toPlayer), 0.95f);
    EXPECT_TRUE(BehaviourOf("/Enemy").canSeeTarget());
    EXPECT_FALSE(player().hits.empty());
}

// A berserker runs up to the player; a tactical agent holds its distance.
TEST_F(AiBehaviourTest, BerserkersChargeTacticalAgentsKeepTheirDistance) {
    struct Case {
        const char* type;
        float nearest, farthest;
    };
    // The ranges do not overlap: 1 to 3.5 lies around the charge distance of 2, and 6 to 12 around
    // the preferred distance of 9. Both agents start 32 away, so either has to move to get there.
    for (Case c : {Case{"Berserker", 1.0f, 3.5f}, Case{"Tactical", 6.0f, 12.0f}}) {
        SCOPED_TRACE(c.type);
        Restart();
        std::string behaviour = std::string(R"("aiType": ")") + c.type +
                                R"(", "preferredDistance": 9, "chargeDistance": 2, "dodgeChance": 0)";
        LoadScene(Scene({Level(), Player(0, 16), Agent("Enemy", 0, -16, behaviour, R"("accuracy": 0)")}));
        Seconds(10);
        EXPECT_EQ(BehaviourOf("/Enemy").state(), AiState::Engage);
        float d = Distance("/Enemy", "/Player");
        EXPECT_GE(d, c.nearest);
        EXPECT_LE(d, c.farthest);
    }
}

// A cover point takes one tactical agent; the next one fights in the open.
TEST_F(AiBehaviourTest, TacticalAgentsTakeFreeCoverPoints) {
    std::string tactical = R"("aiType": "Tactical", "preferredDistance": 10, "dodgeChance": 0)";
    // A and B stand as mirror images, equally far from the cover point, so either may win it. The
    // test must not depend on which.
    LoadScene(Scene({Level(), Player(0, 8), R"({"name": "Cover", "transform": {"position": [0, 0, -2]},
                                              "components": [{"type": "AiCoverPoint"}]})",
                     Agent("A", -3, -5, tactical), Agent("B", 3, -5, tactical)}));
    Seconds(4);
    // Asks the cover point who took it, and gives the names taker and other from the answer.
    AiBehaviour* occupant = Comp<AiCoverPoint>("/Cover").occupant.Get();
    ASSERT_NE(occupant, nullptr);
    const char* taker = occupant == &BehaviourOf("/A") ? "/A" : "/B";
    const char* other = occupant == &BehaviourOf("/A") ? "/B" : "/A";
    EXPECT_LT(Distance(taker, "/Cover"), 0.8f);
    EXPECT_GT(Distance(other, "/Cover"), 1.5f);
    EXPECT_TRUE(occupant->canSeeTarget());
    // Its cover is free again once it is dead.
    Obj(std::string(taker) + "/Head").SendMessage("Damage", 100.0f);
    // Leaves the survivor time to notice the free point and claim it.
    Seconds(4);
    EXPECT_EQ(Comp<AiCoverPoint>("/Cover").occupant.Get(), &BehaviourOf(other));
}

// Five visits to three points are needed to see the order start over.
TEST_F(AiBehaviourTest, PatrolsItsPointsInOrderAndLoops) {
    LoadScene(Scene({Level(), R"({"name": "P0", "transform": {"position": [6, 0, 0]}})",
                     R"({"name": "P1", "transform": {"position": [6, 0, 6]}})",
                     R"({"name": "P2", "transform": {"position": [0, 0, 6]}})",
                     Agent("Enemy", 0, 0, R"("idleBehaviour": "Patrol", "idlePause": 0.2,
                                             "patrolPoints": ["/P0", "/P1", "/P2"])")}));
    std::vector<std::string> visits;
    // Stops after five visits, or after 1200 frames if the agent gets stuck. A point is noted only
    // when it differs from the last one, so an agent waiting within 0.8 of it counts once.
    for (int frame = 0; frame < 60 * 20 && visits.size() < 5; ++frame) {
        Frames(1);
        for (const char* p : {"/P0", "/P1", "/P2"})
            if (Distance("/Enemy", p) < 0.8f && (visits.empty() || visits.back() != p)) visits.push_back(p);
    }
    EXPECT_EQ(visits, (std::vector<std::string>{"/P0", "/P1", "/P2", "/P0", "/P1"}));
}

TEST_F(AiBehaviourTest, WanderersStayNearHomeSearchersHeadForThePlayer) {
    // With a sight range of 3, both agents start far out of sight of the player, about 31 and 22
    // away, so neither can engage at once.
    std::string far = R"("sightRange": 3, "searchRadius": 3, "wanderRadius": 4, "idlePause": 0.1)";
    LoadScene(
        Scene({Level(), Player(12, 12), Agent("Wanderer", -10, -10, far + R"(, "idleBehaviour": "Wander")"),
               Agent("Searcher", -10, 10, far + R"(, "idleBehaviour": "Search")")}));
    float farthestFromHome = 0, searcherNearest = 1e9f;
    // Eighty samples a quarter of a second apart cover 20 seconds, so the extremes along the way
    // are caught and not just the final places.
    for (int i = 0; i < 20 * 4; ++i) {
        Seconds(0.25);
        Vector3 p = Obj("/Wanderer").transform().position();
        // The height is left out, as the wander radius is measured here along the ground.
        farthestFromHome = std::max(farthestFromHome, Vector3::Distance({p.x, 0, p.z}, {-10, 0, -10}));
        searcherNearest = std::min(searcherNearest, Distance("/Searcher", "/Player"));
    }
    EXPECT_GT(farthestFromHome, 1.0f);  // it does move
    // The wander radius of 4 with half a unit to spare.
    EXPECT_LE(farthestFromHome, 4.5f);
    EXPECT_EQ(BehaviourOf("/Wanderer").state(), AiState::Idle);
    // The searcher came close enough to see the player, and took him on.
    EXPECT_LT(searcherNearest, 3.5f);
    // Sight alone turns a search into a fight, at the same short range that kept the wanderer
    // idle.
    EXPECT_EQ(BehaviourOf("/Searcher").state(), AiState::Engage);
}

TEST_F(AiBehaviourTest, ADeadAgentStopsWalkingAndShooting) {
    LoadScene(Scene({Level(), Player(0, 10), Agent("Enemy", 0, 0, "", kSureShot)}));
    Seconds(1.0);
    // The agent has to be shooting beforehand, or its silence after death would prove nothing.
    ASSERT_TRUE(BehaviourOf("/Enemy").gun()->firing());
    Obj("/Enemy/Head").SendMessage("Damage", 50.0f);
    // Counted after the fatal hit, so shots fired before it do not matter. The position is taken
    // at the same moment and must stay exactly the same.
    size_t hits = player().hits.size();
    Vector3 at = Obj("/Enemy").transform().position();
    Seconds(1.0);
    EXPECT_EQ(player().hits.size(), hits);
    EXPECT_EQ(Obj("/Enemy").transform().position(), at);
    EXPECT_FALSE(BehaviourOf("/Enemy").agent()->enabled());
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// For mistakes in content: some stop the load, others are only reported.
class AiContentTest : public test::AiFixture {};

TEST_F(AiContentTest, BadSettingsFailTheLoadNamingTheField) {
    struct Case {
        const char* type;
        const char* field;
        const char* value;
    };
    // Each value breaks the rule of its field: a zero, a number out of range, or an unknown name.
    // Values are pasted into the JSON as they are, so the text value brings its own quotes.
    for (Case c :
         {Case{"AiGun", "fireRate", "0"}, Case{"AiGun", "accuracy", "1.5"}, Case{"AiGun", "range", "-1"},
          Case{"AiBehaviour", "fieldOfView", "0"}, Case{"AiBehaviour", "senseInterval", "0"},
          Case{"AiBehaviour", "dodgeChance", "2"}, Case{"AiBehaviour", "aiType", "\"Sniper\""},
          Case{"AiHitBox", "multiplier", "-1"}, Case{"AiSquadCaptain", "spacing", "0"}}) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        // Otherwise a message from an earlier case could satisfy the check.
        logs().Clear();
        std::string json = std::string(R"({"objects": [{"name": "Bad", "components": [{"type": ")") + c.type +
                           R"(", ")" + c.field + "\": " + c.value + "}]}]}";
        // Both must hold: the load reports failure, and the log names the object, the component
        // and the field.
        EXPECT_FALSE(world().sceneManager().LoadSceneNow("Bad", AssetDatabase::ParseJson(json, "Bad")));
        EXPECT_TRUE(logs().Contains(std::string("/Bad: ") + c.type + "." + c.field));
    }
}

// A missing AiHealth does not stop the load. It is reported once when the scene loads and again
// when a hit arrives.
TEST_F(AiContentTest, AHitBoxWithoutAReceiverIsReportedAndIgnoresHits) {
    LoadScene(R"({"objects": [{"name": "Crate", "layer": 25, "components": [{"type": "AiHitBox"}]}]})");
    EXPECT_TRUE(logs().Contains("content error: /Crate: AiHitBox: no AiHealth"));
    // With no receiver for the damage, the hit must end in a log entry and not in a crash.
    Obj("/Crate").SendMessage("Damage", 10.0f);
    EXPECT_TRUE(logs().Contains("content error: /Crate: AiHitBox: hit, but there is no AiHealth"));
}

}  // namespace
}  // namespace ss
