#include "engine/core/random.h"
#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

class PhysicsBodyTest : public PhysicsFixture {};

TEST_F(PhysicsBodyTest, BodiesFallOntoStaticGroundAndTheirCollidersFollow) {
    LoadScene(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Ball", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 2}]},
        {"name": "Floater", "transform": {"position": [3, 3, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Lift", "transform": {"position": [-3, 3, 0]},
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Dot", "transform": {"position": [6, 3, 0]}, "components": [{"type": "Rigidbody"}]}
    ]})");
    Frames(30);
    float y = Obj("/Ball").transform().position().y;
    EXPECT_LT(y, 2.0f);  // about 4.9 * 0.5^2 down
    EXPECT_GT(y, 1.5f);
    EXPECT_LT(Comp<Rigidbody>("/Ball").velocity().y, -4.0f);
    Seconds(2);
    EXPECT_NEAR(Obj("/Ball").transform().position().y, 1.0f, 0.02f);  // resting on the floor's top at 0.5
    EXPECT_NEAR(Comp<Rigidbody>("/Ball").velocity().magnitude(), 0, 0.05f);
    EXPECT_EQ(Obj("/Floater").transform().position(), (Vector3{3, 3, 0}));
    EXPECT_EQ(Obj("/Lift").transform().position(), (Vector3{-3, 3, 0}));
    EXPECT_LT(Obj("/Dot").transform().position().y, -10);  // a body without colliders meets nothing

    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Ball"));
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);

    // Moving a body's object puts the body there.
    Obj("/Floater").transform().SetPosition({3, 8, 0});
    Comp<Rigidbody>("/Floater").SetVelocity({0, 0, 6});
    Frames(10);
    Vector3 p = Obj("/Floater").transform().position();
    EXPECT_NEAR(p.y, 8, 1e-4f);
    EXPECT_NEAR(p.z, 1.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, ABodyIsShapedByTheCollidersBelowIt) {
    // The cart's shape is its wheel, a child collider; moving the wheel within the cart reshapes it.
    LoadScene(R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Cart", "transform": {"position": [0, 3, 0]}, "components": [{"type": "Rigidbody"}],
         "children": [{"name": "Wheel", "transform": {"position": [0, -1, 0]}, "components": [{"type": "SphereCollider"}]}]}
    ]})");
    Seconds(2);
    EXPECT_NEAR(Obj("/Cart").transform().position().y, 1.5f, 0.02f);  // the wheel rests on the floor
    EXPECT_NEAR(Obj("/Cart/Wheel").transform().position().y, 0.5f, 0.02f);
    EXPECT_FALSE(Comp<SphereCollider>("/Cart/Wheel").IsStatic());
    Obj("/Cart/Wheel").transform().SetLocalPosition({0, -0.5f, 0});  // the cart now sits lower
    Seconds(1);
    EXPECT_NEAR(Obj("/Cart").transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float amount;  // each gives 1 m/s on a 2 kg body over one step of 1/60 s
    };
    const Case cases[] = {{ForceMode::Force, 120},
                          {ForceMode::Acceleration, 60},
                          {ForceMode::Impulse, 2},
                          {ForceMode::VelocityChange, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        LoadScene(R"({"objects": [{"name": "Body", "components": [
            {"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 2, "useGravity": false}]}]})");
        Comp<Rigidbody>("/Body").AddForce({c.amount, 0, 0}, c.mode);
        Frames(1);
        EXPECT_NEAR(Comp<Rigidbody>("/Body").velocity().x, 1.0f, 1e-4f);
        Frames(1);  // forces last one step, impulses are spent
        EXPECT_NEAR(Comp<Rigidbody>("/Body").velocity().x, 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsBodyTest, AnExplosionPushesOnlyBodiesInRangeFallingOffWithDistance) {
    LoadScene(R"({"objects": [
        {"name": "Near", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Mid", "transform": {"position": [0, 0, -3]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Edge", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Far", "transform": {"position": [-6, 0, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}
    ]})");
    for (const char* path : {"/Near", "/Mid", "/Edge", "/Far"})
        Comp<Rigidbody>(path).AddExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    EXPECT_NEAR((Comp<Rigidbody>("/Near").velocity() - Vector3{8, 0, 0}).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((Comp<Rigidbody>("/Mid").velocity() - Vector3{0, 0, -4}).magnitude(), 0, 1e-4f);
    EXPECT_EQ(Comp<Rigidbody>("/Edge").velocity(), Vector3::zero());  // exactly at the radius
    EXPECT_EQ(Comp<Rigidbody>("/Far").velocity(), Vector3::zero());
    Frames(6);
    EXPECT_NEAR(Obj("/Near").transform().position().x, 1.8f, 1e-3f);
    EXPECT_NEAR(Obj("/Mid").transform().position().z, -3.4f, 1e-3f);
    EXPECT_EQ(Obj("/Far").transform().position(), (Vector3{-6, 0, 0}));

    // The upwards modifier lowers the apparent centre: the push also lifts.
    Comp<Rigidbody>("/Far").AddExplosionForce(10, {-7, 0, 0}, 5, 1, ForceMode::VelocityChange);
    Vector3 v = Comp<Rigidbody>("/Far").velocity();
    EXPECT_NEAR(v.x, v.y, 1e-4f);
    EXPECT_NEAR(v.magnitude(), 8, 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesFollowTheirObjectsAndPushOthers) {
    LoadScene(R"({"objects": [
        {"name": "Paddle", "transform": {"position": [-2, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [1, 2, 2]}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Puck", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}
    ]})");
    for (int i = 0; i < 30; ++i) {
        Obj("/Paddle").transform().Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(Obj("/Paddle").transform().position().x, 1.0f, 1e-4f);  // no gravity, no push-back
    EXPECT_EQ(Obj("/Paddle").transform().position().y, 0);
    EXPECT_GT(Obj("/Puck").transform().position().x, 1.5f);  // ahead of the paddle
    EXPECT_GT(Comp<Rigidbody>("/Puck").velocity().x, 1.0f);
}

TEST_F(PhysicsBodyTest, ABodyChangingItsKindKeepsItsShapeUnlessAColliderMoved) {
    // A held gun: kinematic in a hand, then dropped; its collider is a child.
    LoadScene(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Gun", "transform": {"position": [0, 3, 0]}, "components": [{"type": "Rigidbody", "isKinematic": true}],
         "children": [{"name": "Grip", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider"}]}]}
    ]})");
    Frames(30);
    EXPECT_EQ(Obj("/Gun").transform().position().y, 3);
    auto& gun = Comp<Rigidbody>("/Gun");
    uint64_t changes = world().objectChanges();
    gun.SetIsKinematic(false);
    Frames(1);
    EXPECT_EQ(world().objectChanges(), changes);  // the shape it had is kept: nothing is made
    Seconds(2);
    EXPECT_NEAR(Obj("/Gun").transform().position().y, 1.5f, 0.02f);  // the grip rests on the floor
    gun.SetIsKinematic(true);
    Obj("/Gun/Grip").transform().SetLocalPosition({0, -1, 0});
    Frames(1);
    EXPECT_GT(world().objectChanges(), changes);  // a collider moved within it: a new shape
    const float y = Obj("/Gun").transform().position().y;
    gun.SetIsKinematic(false);
    Seconds(2);
    EXPECT_NEAR(Obj("/Gun").transform().position().y, 2.0f, 0.02f);  // the lower grip holds it higher
    EXPECT_GT(Obj("/Gun").transform().position().y, y);
}

TEST_F(PhysicsBodyTest, DebrisRestsOnStaticGroundAndNothingElseMeetsIt) {
    LoadScene(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Piece", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "debris": true}]},
        {"name": "Ball", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
        {"name": "Mover", "transform": {"position": [-3, 1.5, 0]}, "components": [{"type": "CharacterController"}]}
    ]})");
    Seconds(1);  // the piece landed at about 0.3 s; the ball, from higher up, is still falling
    EXPECT_TRUE(Comp<Rigidbody>("/Piece").IsSleeping());
    EXPECT_FALSE(Comp<Rigidbody>("/Ball").IsSleeping());
    Seconds(2);
    EXPECT_NEAR(Obj("/Piece").transform().position().y, 1.0f, 0.02f);  // on the floor's top at 0.5
    EXPECT_NEAR(Obj("/Ball").transform().position().y, 1.0f, 0.02f);   // through the piece, not on it

    Obj("/Ball").transform().SetPosition({10, 1, 10});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Floor"));
    EXPECT_TRUE(physics().OverlapSphere({0, 1, 0}, 0.3f).empty());
    auto& mover = Comp<CharacterController>("/Mover");
    for (int i = 0; i < 12; ++i) mover.Move({0.5f, 0, 0});
    EXPECT_NEAR(Obj("/Mover").transform().position().x, 3.0f, 1e-3f);  // walked through the piece

    // No longer debris: the piece is in the queries again, where it lies.
    Comp<Rigidbody>("/Piece").SetDebris(false);
    ASSERT_TRUE(physics().Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Piece"));
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
}

TEST_F(PhysicsBodyTest, ABodyAsleepOnAShrinkingColliderWakesAndFalls) {
    LoadScene(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Ball", "transform": {"position": [0, 1, 0]}, "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}
    ]})");
    Seconds(3);
    ASSERT_TRUE(Comp<Rigidbody>("/Ball").IsSleeping());
    Comp<BoxCollider>("/Floor").SetSize({4, 0.5f, 4});  // its top from 0.5 down to 0.25
    Seconds(1);
    EXPECT_NEAR(Obj("/Ball").transform().position().y, 0.75f, 0.02f);
}

// Debris moves apart from the game's bodies, against twins of the static colliders: a static
// collider that moves, reshapes, goes or comes back takes its twin along, waking pieces on it.
TEST_F(PhysicsBodyTest, DebrisFollowsTheStaticCollidersItLiesOn) {
    LoadScene(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Below", "transform": {"position": [0, -5, 0]}, "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Piece", "transform": {"position": [0, 2, 0]},
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "debris": true}]}
    ]})");
    auto& piece = Comp<Rigidbody>("/Piece");
    auto y = [&] { return Obj("/Piece").transform().position().y; };
    Seconds(1);
    ASSERT_TRUE(piece.IsSleeping());
    EXPECT_NEAR(y(), 1.0f, 0.02f);

    // Lowered: the sleeping piece wakes and comes down onto its new top.
    Obj("/Floor").transform().SetPosition({0, -0.5f, 0});
    Seconds(1);
    EXPECT_NEAR(y(), 0.5f, 0.02f);
    // Thinner in place (a new shape): down onto the new top again.
    Comp<BoxCollider>("/Floor").SetSize({4, 0.5f, 4});
    Seconds(1);
    EXPECT_NEAR(y(), 0.25f, 0.02f);
    // Moved from under it sideways: it falls to the box below.
    Obj("/Floor").transform().SetPosition({10, -0.5f, 0});
    Seconds(2);
    EXPECT_NEAR(y(), -4.0f, 0.02f);
    Obj("/Floor").transform().SetPosition({0, -0.5f, 0});
    Frames(1);
    // Gone: it falls on; back under it, it lands on it again.
    Comp<BoxCollider>("/Below").SetEnabled(false);
    Frames(10);
    EXPECT_LT(y(), -4.1f);
    Comp<BoxCollider>("/Below").SetEnabled(true);
    Obj("/Below").transform().SetPosition({0, y() - 3, 0});
    const float top = y() - 2.5f;
    Seconds(2);
    EXPECT_NEAR(y(), top + 0.5f, 0.02f);
    EXPECT_TRUE(piece.IsSleeping());
}

// Pieces of a kill thrown from a height, tumbling, as a fracture throws them: each sleeps lying on
// the floor, neither sunk into it nor hovering above it.
TEST_F(PhysicsBodyTest, DebrisThrownFromAHeightSleepsOnTheFloorNotInIt) {
    LoadScene(
        R"({"objects": [{"name": "Floor", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]}]})");
    const float top = 0.5f;
    Random rnd(7);
    std::vector<Rigidbody*> pieces;
    for (int i = 0; i < 48; ++i) {
        GameObject* piece = world().CreateGameObject("Piece" + std::to_string(i));
        const Vector3 at{rnd.Range(-1.0f, 1.0f), rnd.Range(1.0f, 3.0f), rnd.Range(-1.0f, 1.0f)};
        piece->transform().SetPositionAndRotation(
            at, Quaternion::Euler(rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f)));
        piece->transform().SetLocalScale(
            {rnd.Range(0.1f, 0.5f), rnd.Range(0.1f, 0.5f), rnd.Range(0.1f, 0.5f)});
        world().AddComponent<BoxCollider>(*piece);
        auto* body = world().AddComponent<Rigidbody>(*piece);
        body->SetDebris(true);
        body->SetMass(0.2f);
        body->SetVelocity({rnd.Range(-4.0f, 4.0f), rnd.Range(0.0f, 4.0f), rnd.Range(-4.0f, 4.0f)});
        body->SetAngularVelocity({rnd.Range(-6.0f, 6.0f), rnd.Range(-6.0f, 6.0f), rnd.Range(-6.0f, 6.0f)});
        pieces.push_back(body);
    }
    // How far the lowest corner of a piece lies below the floor's top (negative: above it).
    auto sunk = [&](Rigidbody& body) {
        const Transform& t = body.transform();
        float lowest = Mathf::Infinity;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            lowest = std::min(lowest, (t.rotation() * Vector3::Scale(c, t.lossyScale()) + t.position()).y);
        }
        return top - lowest;
    };
    std::vector<float> atSleep(pieces.size(), Mathf::Infinity);
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        for (size_t i = 0; i < pieces.size(); ++i)
            if (atSleep[i] == Mathf::Infinity && pieces[i]->IsSleeping()) atSleep[i] = sunk(*pieces[i]);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        ASSERT_NE(atSleep[i], Mathf::Infinity) << "still awake after 3 s";
        EXPECT_LT(atSleep[i], 0.01f);                      // not sunk into the floor
        EXPECT_GT(atSleep[i], -0.01f);                     // not asleep in the air
        EXPECT_NEAR(sunk(*pieces[i]), atSleep[i], 1e-6f);  // and it stays where it fell asleep
    }
}

}  // namespace
}  // namespace ss
