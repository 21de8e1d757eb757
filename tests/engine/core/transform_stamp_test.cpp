#include <map>
#include <random>

#include "../physics/physics_fixture.h"
#include "support/world_fixture.h"

namespace ss {
namespace {

using test::WorldFixture;

class TransformStampTest : public WorldFixture {
protected:
    // Root0 and Root1, each with a few levels of children below.
    TransformStampTest() {
        for (int r = 0; r < 2; ++r) {
            GameObject* root = world().CreateGameObject("Root" + std::to_string(r));
            nodes.push_back(&root->transform());
            for (int i = 0; i < 6; ++i) {
                GameObject* parent = &nodes[nodes.size() - 1 - static_cast<size_t>(i % 3)]->gameObject();
                nodes.push_back(
                    &world().CreateGameObject("N" + std::to_string(nodes.size()), parent)->transform());
            }
        }
        for (Transform* t : nodes) expected[t] = t->changeStamp();
        watches.assign(nodes.size(), 0);
    }
    // What stamping the whole subtree on every move gives: the moved transform and everything
    // below it read the world's newest stamp.
    void Moved(Transform& t) {
        expected[&t] = world().transformStamp();
        for (GameObject* c : t.gameObject().children()) Moved(c->transform());
    }
    bool Below(const Transform& t, const Transform& above) const {
        for (const Transform* p = &t; p; p = p->parent())
            if (p == &above) return true;
        return false;
    }
    std::vector<Transform*> nodes;
    std::map<Transform*, uint64_t> expected;
    std::vector<int> watches;
};

// Every transform reads the stamp it would have if each move stamped its whole subtree, whichever
// of them are watched, through moves, re-parenting (with and without keeping the world pose),
// watching and unwatching.
TEST_F(TransformStampTest, StampsReadAsIfEveryMoveStampedTheWholeSubtree) {
    std::mt19937 rng(7);
    auto pick = [&] { return std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng); };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const size_t i = pick();
        Transform& t = *nodes[i];
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0:
                t.SetLocalPosition(t.localPosition() + Vector3{0.1f, 0, 0});
                Moved(t);
                break;
            case 1:
                t.SetRotation(Quaternion::Euler({0, static_cast<float>(step % 360), 0}));
                Moved(t);
                break;
            case 2:
            case 3: {
                Transform& to = *nodes[pick()];
                if (Below(to, t)) break;  // refused: it would be its own ancestor
                t.SetParent(step % 2 ? &to : nullptr, step % 3 != 0);
                Moved(t);
                break;
            }
            case 4:
                t.Watch();
                ++watches[i];
                break;
            case 5:
                if (watches[i] == 0) break;
                t.Unwatch();
                --watches[i];
                break;
        }
        for (Transform* n : nodes) ASSERT_EQ(n->changeStamp(), expected[n]) << n->gameObject().path();
    }
}

// A collider's parents let go of its watch only once: after a watched sibling goes, its collider
// switches off and on and it moves to another parent, a query still finds it where its parents
// moved it.
class TransformStampPhysicsTest : public test::PhysicsFixture {};

TEST_F(TransformStampPhysicsTest, QueriesFollowAColliderThroughChangesToItsTree) {
    LoadScene(R"({"objects": [
        {"name": "P", "children": [
            {"name": "Holder", "children": [
                {"name": "Box", "transform": {"position": [0, 0, 5]},
                 "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
            {"name": "Other", "transform": {"position": [0, 0, -5]},
             "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
        {"name": "Q", "transform": {"position": [50, 0, 0]}}]})");
    GameObject* box = &Obj("/P/Holder/Box");
    auto hitsBoxAt = [&](float x) {
        RaycastHit hit;
        return physics().Raycast({x, 0, 0}, {0, 0, 1}, hit) && hit.gameObject() == box;
    };
    ASSERT_TRUE(hitsBoxAt(0));
    world().Destroy(&Obj("/P/Other"));
    Frames(1);
    Obj("/P").transform().SetPosition({10, 0, 0});
    EXPECT_TRUE(hitsBoxAt(10));
    EXPECT_FALSE(hitsBoxAt(0));

    box->GetComponent<BoxCollider>()->SetEnabled(false);
    Obj("/P").transform().SetPosition({20, 0, 0});
    box->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(hitsBoxAt(20));
    Obj("/P").transform().SetPosition({30, 0, 0});
    EXPECT_TRUE(hitsBoxAt(30));

    Obj("/P/Holder").transform().SetParent(&Obj("/Q").transform(), false);
    EXPECT_TRUE(hitsBoxAt(50));
    Obj("/Q").transform().SetPosition({60, 0, 0});
    EXPECT_TRUE(hitsBoxAt(60));
    Obj("/P").transform().SetPosition({70, 0, 0});  // no longer above it
    EXPECT_TRUE(hitsBoxAt(60));
}

}  // namespace
}  // namespace ss
