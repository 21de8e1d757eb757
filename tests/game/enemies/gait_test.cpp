// Feet that stay planted: each walking or running character's cycle, played as its controller plays
// it at the speed its agent moves, carries the foot on the ground back as fast as the body goes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/engine_module.h"
#include "engine/scene/assets.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

class GaitTest : public test::WorldFixture {
protected:
    GaitTest() {
        InstallEngine(world());
        world().assets().SetContentRoot(SS_CONTENT_DIR);
        dt = 1.0 / 240;
    }
    // The content object named `name` anywhere below `j`, or null.
    static const Json* Find(const Json& j, const std::string& name) {
        if (j.is_object() && j.value("name", "") == name) return &j;
        for (const char* key : {"objects", "children"})
            if (j.is_object() && j.contains(key))
                for (const Json& c : j[key])
                    if (const Json* f = Find(c, name)) return f;
        return nullptr;
    }
    static float AgentSpeed(const Json& o) {
        for (const Json& c : o["components"])
            if (c["type"] == "NavMeshAgent") return c["speed"].get<float>();
        return 0;
    }
    // A character standing in place; `player` is its Animator or Animation component's JSON.
    void Stand(const std::string& model, float scale, const std::string& player) {
        const std::string s = std::to_string(scale);
        LoadScene(R"({"objects": [{"name": "C", "transform": {"scale": [)" + s + "," + s + "," + s +
                  R"(]}, "components": [)" + player + R"(], "children": [{"name": "Body", "components": [
                    {"type": "SkinnedMeshRenderer", "mesh": "models/)" +
                  model + R"(.glb#Body"}]}]}]})");
    }
    // How fast the lower of the two ankles goes backwards while it is the lower one, over `seconds`.
    float PlantedSpeed(float legLength, double seconds, const std::function<void()>& drive) {
        Transform& root = Obj("/C").transform();
        Transform* shin[2] = {root.Find("Armature/Hips/UpperLeg.L/LowerLeg.L"),
                              root.Find("Armature/Hips/UpperLeg.R/LowerLeg.R")};
        EXPECT_TRUE(shin[0] && shin[1]);
        if (!shin[0] || !shin[1]) return 0;
        auto ankle = [&](int i) {
            return shin[i]->position() + shin[i]->rotation() * (Vector3::up() * legLength);
        };
        float back = 0, time = 0;
        int lowPrev = -1;
        Vector3 prev;
        for (int f = 0; f < static_cast<int>(seconds / dt); ++f) {
            drive();
            Frames(1);
            const int low = ankle(0).y < ankle(1).y ? 0 : 1;
            const Vector3 a = ankle(low);
            if (low == lowPrev && a.z < prev.z) {
                back += prev.z - a.z;
                time += static_cast<float>(dt);
            }
            lowPrev = low;
            prev = a;
        }
        return time > 0 ? back / time : 0;
    }
};

TEST_F(GaitTest, PlantedFootKeepsPaceWithTheAgent) {
    struct Case {
        std::string prefab, model;
        float shin;  // the model's LowerLeg bone, knee to ankle
        std::string player;
        std::function<void(Animator&)> drive;
    };
    std::vector<Case> cases = {
        {"prefabs/enemies/goon_trooper.json", "soldier", 0.42f, "controllers/goon_trooper.json", {}},
        {"prefabs/enemies/goon_scout.json", "soldier", 0.42f, "controllers/goon_scout.json", {}},
        {"prefabs/enemies/goon_heavy.json", "soldier", 0.42f, "controllers/goon_heavy.json", {}},
        {"prefabs/enemies/goon_elite.json", "soldier", 0.42f, "controllers/goon_elite.json", {}},
        {"prefabs/enemies/soldier.json", "soldier", 0.42f, "controllers/soldier.json",
         [](Animator& a) { a.SetBool("Run", true); }},
        {"prefabs/enemies/boss.json", "boss", 0.42f * 1.35f, "controllers/boss.json",
         [](Animator& a) { a.SetTrigger("Walk"); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        const Json prefab = world().assets().ReadJson(c.prefab);
        const float agent = AgentSpeed(prefab);
        ASSERT_GT(agent, 0);
        float scale = 1;
        if (const Json* m = Find(prefab, "Model");
            m && m->contains("transform") && (*m)["transform"].contains("scale"))
            scale = (*m)["transform"]["scale"][0].get<float>();
        Stand(c.model, scale, R"({"type": "Animator", "controller": ")" + c.player + R"("})");
        Animator& a = Comp<Animator>("/C");
        // Spawned soldiers play their run at the speed their agent moves at, whatever it is.
        for (float pace : c.drive ? std::vector<float>{agent} : std::vector<float>{agent, agent * 0.6f}) {
            SCOPED_TRACE(pace);
            auto drive = [&] {
                if (c.drive)
                    c.drive(a);
                else
                    a.SetFloat("Speed", pace);
            };
            PlantedSpeed(c.shin * scale, 0.5, drive);  // into the cycle
            const float planted = PlantedSpeed(c.shin * scale, 2.0, drive);
            EXPECT_NEAR(planted / pace, 1, 0.15) << "the planted foot goes back at " << planted << " m/s";
        }
    }

    // The attract soldier walks his waypoints with the squad mate's walk.
    const Json menu = world().assets().ReadJson("scenes/MainMenu.json");
    const Json* soldier = Find(menu, "MMPlayer");
    ASSERT_NE(soldier, nullptr);
    const float pace = AgentSpeed(*soldier);
    Stand("friend", 1, R"({"type": "Animation", "clips": ["controllers/clips/mm_soldier_walk.json"],
        "playAutomatically": false})");
    Comp<Animation>("/C").Play("walk", AnimationWrapMode::Loop);
    const float planted = PlantedSpeed(0.42f, 2.0, [] {});
    EXPECT_NEAR(planted / pace, 1, 0.15)
        << "the attract soldier's planted foot goes back at " << planted << " m/s";
}

}  // namespace
}  // namespace ss
