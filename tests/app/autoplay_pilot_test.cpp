// The built-in player's judgement of cover in the game's own levels: a spot is hidden from an
// enemy exactly when that enemy's own sight test fails there.
#include "app/autoplay_pilot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "framework/ai/ai_behaviour.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "game/enemies/boss_ai_script.h"
#include "game/enemies/soldier.h"
#include "game/level/enemy_generator.h"
#include "game/level/level_handler.h"
#include "game/player/granade_controller.h"
#include "tests/app/autoplay_level_fixture.h"
#include "tests/app/game_world.h"

namespace ss::test {
namespace {

class AutoplayPilotTest : public GameWorldFixture {};

// The enemies that test sight in three ways: a spawned soldier (an AI agent, to the point its
// prefab aims at), a hand-placed guard (to the player's centre) and the walking boss. Each stands
// 4 m from the player with a wall between them 1 m in front of the player; the soldiers used to
// hit a player crouched behind a wall that the built-in player took for cover.
TEST_F(AutoplayPilotTest, CoverIsJudgedAgainstThePointEachEnemyLooksAt) {
    EnterLevel(10);  // a boss level: guards, the walking boss and spawned soldiers
    Frames(1);
    GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->GetComponent<PlayerDamageHandler>()->health = 1e6f;
    GameObject* guards = world().Find("/LevelPlacementManager/Level_10/Guards");
    ASSERT_NE(guards, nullptr);
    guards->SetActive(true);
    EnemyGenerator* spawner = nullptr;
    for (EnemyGenerator* g :
         LevelHandler::instance.Get()->gameObject().GetComponentsInChildren<EnemyGenerator>())
        if (!g->isBoss) spawner = g;
    ASSERT_NE(spawner, nullptr);
    GameObject* agent = spawner->SpawnEnemyPrefab();
    ASSERT_NE(agent, nullptr);
    Frames(1);
    auto* soldier = world().FindObjectOfType<Soldier>();
    auto* boss = world().FindObjectOfType<BossAIScript>();
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(boss, nullptr);

    // Far above the arena, so that nothing of the level stands in the way.
    const Vector3 feet{0, 60, 0};
    GameObject* wall = world().CreateGameObject("Wall");
    auto* box = wall->AddComponent<BoxCollider>();
    AutoplayPilot pilot(world());

    struct Case {
        std::string name;
        GameObject* enemy;
        std::function<bool()> sees;  // the enemy's own sight test
    };
    std::vector<Case> cases = {
        {"agent", agent, [&] { return agent->GetComponent<AiBehaviour>()->LookForTarget(); }},
        {"guard", &soldier->gameObject(),
         [&] { return Soldier::InLineOfSight(soldier->head.Get()->position(), player->transform()); }},
        {"boss", &boss->gameObject(), [&] { return boss->CanSeePlayer(); }},
    };
    for (Case& c : cases) {
        for (GameObject* other : {agent, &soldier->gameObject(), &boss->gameObject()})
            if (other != c.enemy) other->transform().SetPosition({30, 0, 30});
        c.enemy->transform().SetPosition(feet + Vector3{0, 0, 4});
        c.enemy->transform().SetRotation(Quaternion::LookRotation({0, 0, -1}));
        int seen = 0, hidden = 0;
        for (float height : {0.8f, 1.2f, 1.5f, 1.75f, 2.05f, 2.4f, 3.0f}) {
            SCOPED_TRACE(c.name + " behind a wall " + std::to_string(height) + " m tall");
            box->SetSize({4, height, 0.3f});
            wall->transform().SetPosition(feet + Vector3{0, height / 2, 1});
            const Vector3 body = feet + Vector3{0, 0.9f, 0};
            player->transform().SetPosition(body);
            const bool sees = c.sees();
            EXPECT_EQ(pilot.WouldSee(*c.enemy, body), sees);
            ++(sees ? seen : hidden);
        }
        EXPECT_GT(seen, 0) << c.name;
        EXPECT_GT(hidden, 0) << c.name;
    }
}

class AutoplayPilotLevelTest : public AutoplayLevelFixture {
protected:
    // Two of the level's guards, awake with their own health first, then standing still at
    // `places` (neither chasing nor shooting) and too tough to fall.
    void PlaceStillGuards(const std::vector<Vector3>& places) {
        std::vector<Soldier*> guards;
        for (Soldier* s : Obj("/LevelPlacementManager/Level_5/Guards").GetComponentsInChildren<Soldier>(true))
            if (guards.size() < places.size()) guards.push_back(s);
        ASSERT_EQ(guards.size(), places.size());
        for (Soldier* s : guards) s->gameObject().SetActive(true);
        Frames(2);
        for (size_t i = 0; i < guards.size(); ++i) {
            guards[i]->SetEnabled(false);
            if (auto* agent = guards[i]->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
            guards[i]->health = guards[i]->maxHealth = 1e6f;
            guards[i]->gameObject().transform().SetPosition(places[i]);
        }
    }
};

// A block the navigation mesh does not know of (a body fallen against a crate) stands square
// across the way to a better gun: walking into it gets nowhere, so the player steps aside and
// goes round it instead of pressing on for the rest of the mission.
TEST_F(AutoplayPilotLevelTest, AWayBlockedByWhatTheMeshDoesNotKnowIsWalkedRound) {
    Start();
    const Vector3 at = Ahead(8);
    GameObject& pickup = Drop(at, "10AK47");
    const Vector3 way = Vector3(at.x - Feet().x, 0, at.z - Feet().z).normalized();
    GameObject* block = world().CreateGameObject("Block");
    block->AddComponent<BoxCollider>()->SetSize({1.6f, 3, 0.4f});
    block->transform().SetPositionAndRotation(Feet() + way * 3 + Vector3{0, 1.5f, 0},
                                              Quaternion::LookRotation(way));
    AutoplayPilot pilot(world());
    const double start = world().time().time;
    while (world().time().time - start < 15 && pickup.activeSelf()) {
        pilot.Drive();
        Frames(1);
    }
    pilot.ReleaseAll();
    EXPECT_FALSE(pickup.activeSelf()) << "still " << Vector3::Distance(Feet(), at) << " m from the gun";
}

// Two guards, one a step behind the other: a thin post hides the near one's chest, and the far
// one shows only past the near one's shoulder. A shot at the far one strikes the near one, which
// is not wasted, so the player opens fire; it used to count neither as in sight and stood by them.
TEST_F(AutoplayPilotLevelTest, AShotThatStrikesAnotherEnemyOnTheWayIsTaken) {
    Start();
    const Vector3 feet = Feet();
    const Vector3 open = Ahead(15), way = Vector3(open.x - feet.x, 0, open.z - feet.z).normalized();
    const Vector3 side{way.z, 0, -way.x};
    PlaceStillGuards({feet + way * 13, feet + way * 14 + side * 0.35f});
    GameObject* post = world().CreateGameObject("Post");
    post->AddComponent<BoxCollider>()->SetSize({0.16f, 3, 0.16f});
    post->transform().SetPositionAndRotation(feet + way * 4 + Vector3{0, 1.5f, 0},
                                             Quaternion::LookRotation(way));
    // Two guards together draw a grenade: without one to throw, the gun is the answer.
    GranadeController::instance.Get()->btnGrenade.Get()->SetActive(false);
    AutoplayPilot pilot(world());
    FpsInputState& input = world().Service<FpsInputState>();
    // Where the player stands is part of the sight lines: it must fight from there, not walk on.
    bool fired = false, walked = false;
    for (int i = 0; i < 120 && !fired && !walked; ++i) {
        pilot.Drive();
        fired = input.fire;
        walked = input.move != Vector2{};
        Frames(1);
    }
    pilot.ReleaseAll();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(walked);
}

// Two guards high above the ground see every spot round the player and never come: there is no
// cover to take, and the player, judged under fire by two, holds still as it does in cover. After
// 20 s of that it comes out for a while and fights as in the open, stepping from side to side.
TEST_F(AutoplayPilotLevelTest, ALongWhileInCoverEndsWithAMomentOutOfIt) {
    Start();
    // Open ground 13 m off in two directions a quarter turn apart, the guards 8 m above it.
    const Vector3 spots[] = {Ahead(13), Ahead(13, 4)};
    PlaceStillGuards(
        {spots[0] + Vector3{0, 8, 0}, spots[1] + Vector3{0, 8, 0}});  // the test deals their hits
    AutoplayPilot pilot(world());
    FpsInputState& input = world().Service<FpsInputState>();
    const double start = world().time().time;
    double firstStep = -1;
    auto& body = Comp<PlayerDamageHandler>("/Player");
    while (world().time().time - start < 26 && firstStep < 0) {
        body.health -= 1;  // the guards' fire, which they would deal if they shot
        pilot.Drive();
        if (input.move != Vector2{}) firstStep = world().time().time - start;
        Frames(1);
    }
    pilot.ReleaseAll();
    ASSERT_GE(firstStep, 0) << "the player never came out of cover";
    EXPECT_GT(firstStep, 19.5) << "the player stepped out before a long while in cover";
    EXPECT_LT(firstStep, 21);
}

}  // namespace
}  // namespace ss::test
