/*
 * Checks how a level fills up with enemies and replaces the dead, how it sets up its start, and
 * what a single spawn point produces. A test typically loads a generated level, runs a frame so
 * that the level sets itself up, and compares the counters of the level handler and the placement
 * manager with the agents in the world. Kill applies damage and runs the frame in which the dead
 * leave and replacements arrive. Restart replaces the whole world, so it has to come before
 * LoadLevel and ends the life of references taken earlier.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/skinned_mesh_renderer.h"
#include "framework/fps/fps_camera.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_fixture.h"

namespace ss {
namespace {

// The hand-placed agents sit below a group object. Agents() returns only agents without a parent,
// so it does not list them, while the placement manager still counts their deaths.
class EnemyPopulationTest : public test::level::LevelFixture {
protected:
    // Agents placed in the level by hand: not spawned, but their deaths count.
    static std::string WithHandPlaced(int n) {
        std::string group = R"({"name": "Guards", "children": [)";
        for (int i = 0; i < n; ++i)
            group += (i ? ", " : "") + test::level::AgentObject("Guard" + std::to_string(i));
        group += "]}";
        test::level::LevelSceneOptions o;
        // The last bracket closes the outer array of the default children, so the group joins
        // Start and EnemiesPos, and the two spawn points stay in use.
        o.levelChildren.insert(o.levelChildren.rfind(']'), ", " + group);
        return o.levelChildren;
    }
};

// The rows lie on both sides of the step from 2 to 3 living enemies, between clicked levels 5 and
// 6. The selected level stays 1 throughout, so the numbers must come from the profile's
// ClickedLevel.
TEST_F(EnemyPopulationTest, QuotaAndConcurrencyFollowTheLevelNumberWithBothDrawsSeen) {
    struct Row {
        int clicked;
        int maxAlive;
        int quota;  // with r = 0; r = 1 adds one
    };
    for (const Row& row :
         {Row{1, 2, 4}, Row{3, 2, 5}, Row{5, 2, 6}, Row{6, 3, 6}, Row{8, 3, 7}, Row{10, 3, 8}}) {
        // Collects the quotas of twelve seeds. The comparison after the loop needs both values to
        // turn up and nothing else: for clicked level 1 exactly 4 and 5.
        std::set<int> quotas;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            Restart(seed);
            LoadLevel({.level = 1, .clickedLevel = row.clicked});
            Frames(1);
            SCOPED_TRACE("ClickedLevel " + std::to_string(row.clicked) + " seed " + std::to_string(seed));
            LevelHandler& h = Handler();
            EXPECT_EQ(h.maxCurrentEnemies, row.maxAlive);
            quotas.insert(h.totalNumberOfEnemiesForThisLevel);
            EXPECT_EQ(Lpm().remainingEnemy, h.totalNumberOfEnemiesForThisLevel);
            EXPECT_EQ(Lpm().enemiesInLevel, h.totalNumberOfEnemiesForThisLevel);
            EXPECT_EQ(static_cast<int>(Agents().size()), row.maxAlive);
            EXPECT_EQ(static_cast<int>(h.SpawnEnemies.size()), row.maxAlive);
            EXPECT_EQ(h.CurrentEnemiesCounter, h.totalNumberOfEnemiesForThisLevel - row.maxAlive);
        }
        EXPECT_EQ(quotas, (std::set<int>{row.quota, row.quota + 1})) << "ClickedLevel " << row.clicked;
    }
}

TEST_F(EnemyPopulationTest, EachDeathBringsInTheNextUntilTheQuotaIsSpawnedThenTheLivingRunOut) {
    for (int clicked : {1, 6}) {
        Restart(3);
        LoadLevel({.level = 1, .clickedLevel = clicked});
        Frames(1);
        const int quota = Handler().totalNumberOfEnemiesForThisLevel;
        const int maxAlive = Handler().maxCurrentEnemies;
        // With a quota of 4 and at most 2 alive, the deaths leave 2, 2, 1 and 0 agents: the first
        // two are replaced, the last two are not. Since the loop ends with the quota, each step
        // still has an agent to kill.
        for (int killed = 1; killed <= quota; ++killed) {
            Kill(Agents().front()->gameObject());
            SCOPED_TRACE("level " + std::to_string(clicked) + " after " + std::to_string(killed) + " deaths");
            EXPECT_EQ(Lpm().remainingEnemy, quota - killed);
            EXPECT_EQ(static_cast<int>(Agents().size()), std::min(maxAlive, quota - killed));
            EXPECT_EQ(Handler().SpawnEnemies.size(), Agents().size());
        }
        EXPECT_EQ(Handler().CurrentEnemiesCounter, 0);
        EXPECT_EQ(logs().Count("spawner2"), quota);
        EXPECT_EQ(logs().Count("removed"), quota);
    }
}

TEST_F(EnemyPopulationTest, AgentsNotSpawnedStillCountAndAtZeroNoReplacementComes) {
    LoadLevel({.level = 1, .levelChildren = WithHandPlaced(4)});
    Frames(1);
    const int quota = Handler().totalNumberOfEnemiesForThisLevel;
    // Clicked level 1 gives a quota of 4 or 5, so three or four guards must die to bring the
    // counter down to 1, and four are enough for either draw. The first child is fetched anew each
    // time because a killed guard leaves the group.
    GameObject& guards = Obj("/Levels/Level_1/Guards");
    while (Lpm().remainingEnemy > 1) Kill(*guards.children().front());
    EXPECT_EQ(Lpm().remainingEnemy, 1);
    EXPECT_EQ(Agents().size(), 2u);  // the list was full: no one came for the guards

    // This death takes the counter to 0, which stops the replacement although the handler still
    // has enemies to spawn. The other spawned agent stays alone.
    Kill(Agents().front()->gameObject());
    EXPECT_EQ(Lpm().remainingEnemy, 0);
    EXPECT_EQ(Agents().size(), 1u);
    EXPECT_GT(Handler().CurrentEnemiesCounter, 0) << "quota " << quota << " was never all spawned";
    Seconds(1);
    EXPECT_EQ(Agents().size(), 1u);
}

TEST_F(EnemyPopulationTest, TwoDeathsInOneFrameCountTwiceAndRefillTheList) {
    LoadLevel({.level = 1});
    Frames(1);
    const int quota = Handler().totalNumberOfEnemiesForThisLevel;
    // Taken once for three hits with no frame between them. The dead are removed at the end of the
    // frame, so the pointers still hold for the third hit but must not be used after Frames(1).
    auto agents = Agents();
    ASSERT_EQ(agents.size(), 2u);
    agents[0]->ApplyDamage(1000);
    agents[1]->ApplyDamage(1000);
    agents[0]->ApplyDamage(1000);  // a second pellet on a dead agent counts nothing
    Frames(1);
    EXPECT_EQ(Lpm().remainingEnemy, quota - 2);
    EXPECT_EQ(Agents().size(), 2u);
    EXPECT_EQ(Handler().CurrentEnemiesCounter, quota - 4);
}

// One scene lacks the EnemiesPos group, the other has it without children. Three frames with a
// single log line show that the error is not repeated every frame.
TEST_F(EnemyPopulationTest, ALevelWithoutSpawnPointsSpawnsNothingAndSaysSo) {
    for (const char* children :
         {R"([{"name": "Start"}])", R"([{"name": "Start"}, {"name": "EnemiesPos"}])"}) {
        Restart(1);
        LoadLevel({.level = 1, .levelChildren = children});
        Frames(3);
        SCOPED_TRACE(children);
        EXPECT_TRUE(
            logs().Contains("content error: /Levels/Level_1: LevelHandler: the level has no spawn point"));
        EXPECT_EQ(logs().Count("no spawn point"), 1);
        EXPECT_TRUE(Agents().empty());
        EXPECT_EQ(Handler().CurrentEnemiesCounter, Handler().totalNumberOfEnemiesForThisLevel);
    }
}

// The x position tells which point an enemy came from: 1 for the first group, 2 and 3 for the
// second. Both enemies of the first wave must stand at 1, although that group has only one point.
TEST_F(EnemyPopulationTest, TheFirstGroupFillsTheFirstWaveAndLaterGroupsServeReplacements) {
    LoadLevel({.level = 1, .levelChildren = R"([{"name": "Start"},
        {"name": "EnemiesPos", "children": [{"name": "A", "transform": {"position": [1, 0, 0]},
            "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]}]},
        {"name": "Props"},
        {"name": "EnemiesPos", "children": [{"name": "B", "transform": {"position": [2, 0, 0]},
            "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]},
            {"name": "C", "transform": {"position": [3, 0, 0]}, "components": [{"type": "EnemyGenerator", "spawnPoint": "."}]}]}])"});
    Frames(1);
    EXPECT_EQ(Handler().spawnpointsForThisLevel.size(), 3u);
    EXPECT_EQ(logs().Count("Found Parent Name : EnemiesPos"), 2);
    for (AiHealth* a : Agents()) EXPECT_FLOAT_EQ(a->transform().position().x, 1);
    // A survivor of the first wave puts 1 into the set too, so the check asks only whether 2 or 3
    // turns up among the replacements.
    std::set<float> used;
    for (int i = 0; i < 2; ++i) {
        Kill(Agents().front()->gameObject());
        for (AiHealth* a : Agents()) used.insert(a->transform().position().x);
    }
    EXPECT_TRUE(used.count(2) || used.count(3)) << "replacements come from every group's points";
}

TEST_F(EnemyPopulationTest, LevelStartPlacesThePlayerAndSetsTheLevelExtras) {
    struct Case {
        bool doorOpen, heliShown;
        bool heliActiveInScene;
    };
    // The two cases swap each flag, and the helicopter starts in the opposite of the wanted state,
    // so the handler has to change it both times. Keys starts switched off for the same reason.
    for (const Case& c : {Case{true, false, true}, Case{false, true, false}}) {
        Restart(1);
        test::level::LevelSceneOptions o{.level = 2};
        o.handlerFields =
            std::string(R"(, "playerEulerAngle": [10, 90], "keysUIHolder": "/Keys", "door": "/Door",
            "helicopter": "/Heli", "isDoorOpen": )") +
            (c.doorOpen ? "true" : "false") + R"(, "isHeliShown": )" + (c.heliShown ? "true" : "false");
        o.extraRoots = std::string(R"(, {"name": "Keys", "active": false}, {"name": "Door"},
            {"name": "Heli", "active": )") +
                       (c.heliActiveInScene ? "true" : "false") + "}";
        LoadLevel(o);
        Frames(1);
        SCOPED_TRACE(c.doorOpen ? "door open" : "door closed");
        Vector3 at = Obj("/Player").transform().position();
        EXPECT_FLOAT_EQ(at.x, 5);
        EXPECT_FLOAT_EQ(at.z, 5);
        auto& camera = Comp<FpsCamera>("/Player/Camera");
        EXPECT_NEAR(camera.pitch(), 10, 1e-4);
        EXPECT_NEAR(camera.yaw(), 90, 1e-4);
        EXPECT_TRUE(Obj("/Keys").activeSelf());
        EXPECT_EQ(Obj("/Door").activeSelf(), !c.doorOpen);
        EXPECT_EQ(Obj("/Heli").activeSelf(), c.heliShown);
    }
}

TEST_F(EnemyPopulationTest, ATriggerSwitchesOnItsGroupForThePlayerOnlyAndOnce) {
    LoadScene(R"({"objects": [
        {"name": "Group", "active": false, "children": [)" +
              test::level::AgentObject("Guard") + R"(]},
        {"name": "Detector", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "LevelEnemySpawningDetector", "enemies": "/Group"}]},
        {"name": "Crate", "transform": {"position": [20, 0, 0]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Player", "tag": "Player", "transform": {"position": [-20, 0, 0]}, "components": [{"type": "BoxCollider"}]}]})");
    Frames(2);
    // The untagged crate goes in first and the detector must outlast it. After the player's visit
    // the detector is gone and the crate would prove nothing.
    Obj("/Crate").transform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(Obj("/Group").activeSelf());
    ASSERT_NE(world().Find("/Detector"), nullptr);

    Obj("/Player").transform().SetPosition({0.5f, 0, 0});
    Frames(3);
    EXPECT_TRUE(Obj("/Group").activeSelf());
    EXPECT_EQ(world().Find("/Detector"), nullptr);
}

class EnemyGeneratorTest : public test::level::LevelFixture {
protected:
    // The scene calls its levels L1, L2 and so on. The placement manager renames them to Level_1
    // and up, so this path holds only after it has run.
    EnemyGenerator& Spawner() { return Comp<EnemyGenerator>("/Levels/Level_1/EnemiesPos/P1"); }
};

TEST_F(EnemyGeneratorTest, SetsHealthTypeAndIdleBehaviourFromItsIds) {
    LoadLevel({.level = 1});
    Frames(1);
    struct Case {
        int aiId, behaviourId;
        AiType type;
        AiIdleBehaviour idle;
    };
    EnemyGenerator& g = Spawner();
    g.enemyPower = 35;
    // Of the type ids tried, only 1 gives Tactical, while 2 and 0 give Berserker. For the
    // behaviour, 1 is Search, 3 is Wander, and both 2 and 0 give Patrol.
    for (const Case& c : {Case{1, 1, AiType::Tactical, AiIdleBehaviour::Search},
                          Case{2, 3, AiType::Berserker, AiIdleBehaviour::Wander},
                          Case{1, 2, AiType::Tactical, AiIdleBehaviour::Patrol},
                          Case{0, 0, AiType::Berserker, AiIdleBehaviour::Patrol}}) {
        g.AI_ID = c.aiId;
        g.behaviour_ID = c.behaviourId;
        GameObject* e = g.SpawnEnemyPrefab();
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->name);
        EXPECT_EQ(g.EnemyInstantiated.Get(), e);
        EXPECT_EQ(e->name, "Goon" + std::to_string(g.nameCounter));
        EXPECT_FLOAT_EQ(e->GetComponent<AiHealth>()->health, 35);
        EXPECT_EQ(e->GetComponent<AiBehaviour>()->aiType, c.type);
        EXPECT_EQ(e->GetComponent<AiBehaviour>()->idleBehaviour, c.idle);
        EXPECT_FLOAT_EQ(e->transform().position().x, 10);
        EXPECT_FLOAT_EQ(Quaternion::Angle(e->transform().rotation(), Quaternion::identity()), 0);
    }
}

TEST_F(EnemyGeneratorTest, EachEnemyGetsOneBodyMaterialOfItsKindAndABossIsAlwaysTheFirstTemplate) {
    LoadLevel({.level = 1});
    Frames(1);
    EnemyGenerator& g = Spawner();
    auto bodyColors = [](GameObject& e) {
        auto& r = *e.transform().GetChild(0)->GetChild(1)->gameObject().GetComponent<SkinnedMeshRenderer>();
        std::vector<float> reds;
        // Packs a colour into one number: pure red gives 1, pure blue 2 and pure green 4. The goon
        // materials are red and blue, the boss material is green.
        for (const Material& m : r.materials) reds.push_back(m.color.r + 2 * m.color.b + 4 * m.color.g);
        return reds;
    };
    std::set<float> goonColours;
    for (int i = 0; i < 12; ++i) {
        auto colours = bodyColors(*g.SpawnEnemyPrefab());
        ASSERT_EQ(colours.size(), 1u);
        goonColours.insert(colours[0]);
    }
    EXPECT_EQ(goonColours, (std::set<float>{1, 2}));  // red or blue, both drawn

    g.isBoss = true;
    for (int i = 0; i < 6; ++i) {
        GameObject* boss = g.SpawnEnemyPrefab();
        // rfind with position 0 tests the beginning of the name, so an enemy made from the second
        // template, OtherBoss, would fail.
        EXPECT_EQ(boss->name.rfind("Boss", 0), 0u) << boss->name;
        EXPECT_EQ(bodyColors(*boss), std::vector<float>{4});
    }
    EXPECT_EQ(logs().Count("spawner1"), 6);
}

TEST_F(EnemyGeneratorTest, EveryEnemyOfTheLevelHasItsOwnNameAndPath) {
    LoadLevel({.level = 1});
    Frames(1);
    // Both spawn points count their own enemies from 1 and make them from one template.
    EnemyGenerator& p1 = Spawner();
    EnemyGenerator& p2 = Comp<EnemyGenerator>("/Levels/Level_1/EnemiesPos/P2");
    std::set<std::string> names;
    for (AiHealth* h : Agents()) names.insert(h->gameObject().name);
    ASSERT_EQ(names.size(), 2u) << "the first wave";
    for (int round = 0; round < 4; ++round) {
        for (EnemyGenerator* g : {&p1, &p2}) {
            GameObject* e = g->SpawnEnemyPrefab();
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(names.insert(e->name).second) << e->name << " was given before";
            EXPECT_EQ(world().Find("/" + e->name), e);
            // Two points that stand at the same number must still give different names, so a name
            // may go on after the number and only its beginning is compared.
            EXPECT_EQ(e->name.rfind("Goon" + std::to_string(g->nameCounter), 0), 0u) << e->name;
        }
        // The dead leave their names behind: a later enemy does not take one up again.
        Kill(Agents().front()->gameObject());
    }
}

TEST_F(EnemyGeneratorTest, NothingToSpawnFromIsAContentErrorAndNoEnemy) {
    LoadLevel({.level = 1});
    Frames(1);
    EnemyGenerator& g = Spawner();
    // The generator takes its templates from the placement manager when it spawns, so emptying the
    // list after the first wave affects the very next call.
    Lpm().goons.clear();
    EXPECT_EQ(g.SpawnEnemyPrefab(), nullptr);
    EXPECT_TRUE(logs().Contains("has no goons template"));
    const GameObject* before = g.EnemyInstantiated.Get();
    EXPECT_EQ(g.SpawnEnemyPrefab(), nullptr);
    EXPECT_EQ(g.EnemyInstantiated.Get(), before);
}

}  // namespace
}  // namespace ss
