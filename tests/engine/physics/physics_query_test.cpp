#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/geometry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace ss {
namespace {

using test::PhysicsFixture;

void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class PhysicsQueryTest : public PhysicsFixture {};

// Two unit boxes ahead along +Z, the far one listed first so file order cannot pass for distance.
constexpr const char* kTwoBoxes = R"({"objects": [
    {"name": "Far", "transform": {"position": [0, 0, 10]}, "components": [{"type": "BoxCollider"}]},
    {"name": "Near", "layer": 3, "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]}
]})";

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestHitAndHonoursTheLayerMask) {
    LoadScene(kTwoBoxes);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be a unit vector
    EXPECT_EQ(hit.gameObject(), &Obj("/Near"));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});

    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, ~LayerBit(3)));
    EXPECT_EQ(hit.gameObject(), &Obj("/Far"));
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, LayerBit(4)));

    // Reach: a hit exactly at maxDistance counts; 0 reaches nothing.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.5f));
    EXPECT_FALSE(physics().Raycast({0, 0, 4.5f}, {0, 0, 1}, 0.0f));

    // A ray starting inside a collider passes out of it.
    ASSERT_TRUE(physics().Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Far"));

    ASSERT_TRUE(physics().Linecast({0, 0, 0}, {0, 0, 7}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Near"));
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 7}, ~LayerBit(3)));

    auto all = physics().RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), &Obj("/Near"));
    EXPECT_EQ(all[1].gameObject(), &Obj("/Far"));
    EXPECT_FLOAT_EQ(all[1].distance, 9.5f);
}

TEST_F(PhysicsQueryTest, DisabledCollidersAndTriggersAreSkipped) {
    LoadScene(R"({"objects": [
        {"name": "Zone", "transform": {"position": [0, 0, 3]}, "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Off", "transform": {"position": [0, 0, 5]}, "components": [{"type": "SphereCollider", "enabled": false}]},
        {"name": "Wall", "transform": {"position": [0, 0, 8]}, "components": [{"type": "BoxCollider"}]}
    ]})");
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Wall"));
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, Physics::AllLayers, true));
    EXPECT_EQ(hit.gameObject(), &Obj("/Zone"));

    Comp<SphereCollider>("/Off").SetEnabled(true);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Off"));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    Obj("/Off").SetActive(false);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Wall"));
    EXPECT_EQ(physics().OverlapSphere({0, 0, 3}, 0.1f).size(), 1u);  // overlap tests report triggers
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 3}, 0.1f, Physics::AllLayers, false).empty());
}

// A sphere of radius 0.5 swept from the origin along +Z toward a box whose near face is at `face`.
struct ReachCase {
    float face;
    float maxDistance;
    bool hits;
};

TEST_F(PhysicsQueryTest, SphereCastReachIsLimitedByMaxDistance) {
    const ReachCase cases[] = {
        {1.5f, 1.25f, true},             // travels 1.0 to touch
        {2.25f, 1.25f, false},           // would need 1.75
        {2.25f, Mathf::Infinity, true},  // unlimited
        {1.5f, 0.0f, false},             // no reach at all
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "face " << c.face << " maxDistance " << c.maxDistance);
        LoadScene(R"({"objects": [{"name": "Box", "components": [{"type": "BoxCollider"}]}]})");
        Obj("/Box").transform().SetPosition({0, 0, c.face + 0.5f});
        RaycastHit hit;
        ASSERT_EQ(physics().SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, c.maxDistance), c.hits);
        auto all = physics().SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, c.maxDistance);
        ASSERT_EQ(all.size(), c.hits ? 1u : 0u);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, c.face - 0.5f, 1e-5f);
        ExpectNear(hit.point, {0, 0, c.face});
        ExpectNear(hit.normal, {0, 0, -1});
    }
}

TEST_F(PhysicsQueryTest, SphereCastFirstIsTheFirstTakenHitOfSphereCastAll) {
    // Two boxes side by side at the same distance (a tie SphereCastAll breaks by joining order),
    // one nearer and one beyond; the filter refuses by name.
    LoadScene(R"({"objects": [
        {"name": "Near", "transform": {"position": [0, 0, 3]}, "components": [{"type": "BoxCollider"}]},
        {"name": "TieA", "transform": {"position": [-0.6, 0, 6]}, "components": [{"type": "BoxCollider"}]},
        {"name": "TieB", "transform": {"position": [0.6, 0, 6]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Far", "transform": {"position": [0, 0, 9]}, "components": [{"type": "BoxCollider"}]}
    ]})");
    const std::vector<std::vector<std::string>> refusals = {
        {}, {"Near"}, {"Near", "TieA"}, {"Near", "TieA", "TieB"}, {"Near", "TieA", "TieB", "Far"}};
    for (const auto& refused : refusals) {
        SCOPED_TRACE(::testing::Message() << refused.size() << " refused");
        auto takes = [&](Collider& c) {
            return std::find(refused.begin(), refused.end(), c.gameObject().name) == refused.end();
        };
        const RaycastHit* expected = nullptr;
        auto all = physics().SphereCastAll({0, 0, 0}, 0.3f, {0, 0, 1}, 20);
        for (const RaycastHit& h : all)
            if (takes(*h.collider)) {
                expected = &h;
                break;
            }
        RaycastHit hit;
        ASSERT_EQ(physics().SphereCastFirst({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 20, Physics::AllLayers, takes),
                  expected != nullptr);
        if (!expected) continue;
        EXPECT_EQ(hit.collider, expected->collider);
        EXPECT_EQ(hit.distance, expected->distance);
    }
}

TEST_F(PhysicsQueryTest, SphereCastMeetsEdgesAndRoundShapesWhereTheyAre) {
    LoadScene(R"({"objects": [
        {"name": "Box", "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]},
        {"name": "Ball", "transform": {"position": [0, 0, 12]}, "components": [{"type": "SphereCollider", "radius": 1}]},
        {"name": "Pole", "transform": {"position": [5, 0, 0]},
         "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 0}]}
    ]})");
    // Passing 0.9 to the side of a unit box, a sphere of radius 0.5 catches its vertical edge.
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Box"));
    EXPECT_NEAR(hit.distance, 4.2f, 1e-5f);
    ExpectNear(hit.point, {0.5f, 0, 4.5f});
    ExpectNear(hit.normal, {0.8f, 0, -0.6f});
    // Just clear of the edge it flies on to the ball.
    auto all = physics().SphereCastAll({1.01f, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].gameObject(), &Obj("/Ball"));
    // A sphere cast starting inside a collider ignores it.
    ASSERT_TRUE(physics().SphereCast({0, 0, 5}, 0.25f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Ball"));
    EXPECT_NEAR(hit.distance, 12 - 1 - 0.25f - 5, 1e-5f);

    // The capsule lies along X from 3 to 7; a ray down at x = 6.9 meets its rounded end.
    ASSERT_TRUE(physics().Raycast({6.9f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &Obj("/Pole"));
    EXPECT_NEAR(hit.distance, 4.7f, 1e-5f);
    ExpectNear(hit.normal, {0.8f, 0.6f, 0});
    EXPECT_FALSE(physics().Raycast({7.01f, 5, 0}, {0, -1, 0}));
}

// A sphere swept at a box meets the box grown by the radius: the nearest entry into its three
// grown slabs and twelve edge capsules, each of them tried. Rays aimed at edges and corners, some
// grazing, from near and far, must get that answer to the bit (so must misses).
TEST(SphereCastBoxTest, EqualsTheNearestOfAllItsParts) {
    auto allParts = [](Vector3 o, Vector3 d, Vector3 h, float r, float maxT, float& t) {
        if ((o - geom::ClosestOnBox(o, h)).sqrMagnitude() < r * r) return false;
        bool found = false;
        float best = maxT, ti;
        int axis;
        for (int i = 0; i < 3; ++i) {
            Vector3 grown = h;
            geom::SetComponent(grown, i, geom::Component(h, i) + r);
            if (geom::RayBox(o, d, grown, best, ti, axis)) best = ti, found = true;
        }
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 4; ++c) {
                Vector3 e0, e1;
                geom::SetComponent(e0, (i + 1) % 3, (c & 1 ? 1 : -1) * geom::Component(h, (i + 1) % 3));
                geom::SetComponent(e0, (i + 2) % 3, (c & 2 ? 1 : -1) * geom::Component(h, (i + 2) % 3));
                e1 = e0;
                geom::SetComponent(e0, i, -geom::Component(h, i));
                geom::SetComponent(e1, i, geom::Component(h, i));
                if (geom::RayCapsule(o, d, e0, e1, r, best, ti)) best = ti, found = true;
            }
        if (found) t = best;
        return found;
    };
    uint32_t state = 12345;
    auto rnd = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    int hits = 0;
    for (int n = 0; n < 20000; ++n) {
        const Vector3 h{rnd(0.05f, 3), rnd(0.05f, 3), rnd(0.05f, 3)};
        const float r = rnd(0.01f, 1);
        // A target on an edge or a corner of the grown box, nudged by up to a few radii.
        Vector3 target{(rnd(0, 1) < 0.5f ? -1 : 1) * h.x, (rnd(0, 1) < 0.5f ? -1 : 1) * h.y,
                       (rnd(0, 1) < 0.5f ? -1 : 1) * h.z};
        geom::SetComponent(target, n % 3, rnd(-1, 1) * geom::Component(h, n % 3));
        target += Vector3{rnd(-2, 2), rnd(-2, 2), rnd(-2, 2)} * r;
        const float far = n % 4 == 0 ? 60.0f : 6.0f;
        Vector3 o{rnd(-far, far), rnd(-far, far), rnd(-far, far)};
        Vector3 d = (target - o).normalized();
        const float maxT = n % 5 == 0 ? Mathf::Infinity : rnd(0, 2 * (target - o).magnitude());
        float expected = -1, got = -1;
        const bool want = allParts(o, d, h, r, maxT, expected);
        ASSERT_EQ(geom::SphereCastBox(o, d, h, r, maxT, got), want) << n;
        if (want) {
            ASSERT_EQ(got, expected) << n;
            ++hits;
        }
    }
    EXPECT_GT(hits, 5000);  // the table is mostly hits, grazing ones included
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsWhatTouchesItsSurface) {
    // A collider is found when its nearest point is at most the radius away. Each stands exactly
    // 2 from the centre: a ball of radius 1 at 3, a box face at 2, and a zero-size ball at 2.
    LoadScene(R"({"objects": [
        {"name": "Ball", "transform": {"position": [3, 0, 0]}, "components": [{"type": "SphereCollider", "radius": 1}]},
        {"name": "Box", "transform": {"position": [0, 0, -3]}, "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
        {"name": "Point", "transform": {"position": [0, 2, 0]}, "components": [{"type": "SphereCollider", "radius": 0}]},
        {"name": "Beyond", "transform": {"position": [0, -2.01, 0]}, "components": [{"type": "SphereCollider", "radius": 0}]}
    ]})");
    auto names = [&](float radius) {
        std::vector<std::string> out;
        for (Collider* c : physics().OverlapSphere({0, 0, 0}, radius)) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(2), (std::vector<std::string>{"Ball", "Box", "Point"}));
    EXPECT_EQ(names(1.999f), (std::vector<std::string>{}));
    EXPECT_EQ(names(2.01f), (std::vector<std::string>{"Ball", "Beyond", "Box", "Point"}));
    EXPECT_TRUE(physics().CheckSphere({0, 0, 0}, 2));
    EXPECT_FALSE(physics().CheckSphere({0, 0, 0}, 2, ~(LayerBit(0))));
}

TEST_F(PhysicsQueryTest, MovedObjectsAreHitAtTheirNewPlaceAtOnce) {
    LoadScene(R"({"objects": [
        {"name": "Rig", "children": [
            {"name": "Box", "transform": {"position": [0, 0, 5]}, "components": [{"type": "BoxCollider"}]}]}
    ]})");
    Obj("/Rig/Box").transform().SetPosition({10, 0, 5});
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    // Scale grows the box; moving the parent carries it; rotating turns its faces.
    Obj("/Rig/Box").transform().SetLocalScale({1, 1, 3});
    ASSERT_TRUE(physics().Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
    Obj("/Rig").transform().SetPosition({0, 0, 1});
    ASSERT_TRUE(physics().Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    Obj("/Rig/Box").transform().SetRotation(Quaternion::Euler(0, 90, 0));  // the long side now lies along X
    ASSERT_TRUE(physics().Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
    ASSERT_TRUE(physics().Raycast({20, 0, 6}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    EXPECT_EQ(physics().OverlapSphere({11.4f, 0, 6}, 0.1f).size(), 1u);

    // Spheres take the largest scale axis, capsules their own axis and the largest across it.
    struct Scaled {
        const char* component;
        Vector3 scale;
        float distance;  // from 5 below the centre, going up
    };
    for (const Scaled& c : {Scaled{R"({"type": "SphereCollider"})", {1, 3, 2}, 3.5f},
                            Scaled{R"({"type": "CapsuleCollider"})", {1, 2, 1}, 3},
                            Scaled{R"({"type": "CapsuleCollider", "direction": 0})", {1, 3, 1}, 3.5f}}) {
        SCOPED_TRACE(c.component);
        LoadScene(std::string(R"({"objects": [{"name": "S", "components": [)") + c.component + "]}]}");
        Obj("/S").transform().SetLocalScale(c.scale);
        ASSERT_TRUE(physics().Raycast({0, -5, 0}, {0, 1, 0}, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    }
}

TEST_F(PhysicsQueryTest, MeshCollidersAreHitOnEitherFaceAndFollowScale) {
    WriteQuadMesh("meshes/quad.json");
    LoadScene(R"({"objects": [
        {"name": "Floor", "transform": {"position": [0, 1, 0], "scale": [3, 1, 3]},
         "components": [{"type": "MeshCollider", "mesh": "meshes/quad.json"}]}
    ]})");
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({2.5f, 5, 2.5f}, {0, -1, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4);
    ExpectNear(hit.normal, {0, 1, 0});
    ASSERT_TRUE(physics().Raycast({0, -1, 0}, {0, 1, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2);
    ExpectNear(hit.normal, {0, -1, 0});
    EXPECT_FALSE(physics().Raycast({3.5f, 5, 0}, {0, -1, 0}));

    ASSERT_TRUE(physics().SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
    ExpectNear(hit.point, {0, 1, 0});
    // Over the edge at x = 3 the sphere meets the rim.
    ASSERT_TRUE(physics().SphereCast({3.3f, 5, 0}, 0.5f, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4 - 0.4f, 1e-4f);
    ExpectNear(hit.point, {3, 1, 0});

    EXPECT_EQ(physics().OverlapSphere({1, 1.5f, 1}, 0.5f).size(), 1u);
    EXPECT_TRUE(physics().OverlapSphere({1, 1.6f, 1}, 0.5f).empty());
}

// Outward-facing triangles: each one's normal points away from the shape's centre, and the
// surface encloses a positive volume.
void ExpectClosedOutward(const std::vector<Vector3>& v, const std::vector<int>& t, Vector3 center) {
    ASSERT_EQ(t.size() % 3, 0u);
    double volume = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3 - center), 0) << "triangle " << i / 3;
        volume += Vector3::Dot(a - center, Vector3::Cross(b - center, c - center)) / 6;
    }
    EXPECT_GT(volume, 0);
}

TEST_F(PhysicsQueryTest, CollidersGiveTheirShapeAsWorldTriangles) {
    WriteQuadMesh("meshes/quad.json");
    LoadScene(R"({"objects": [
        {"name": "Box", "transform": {"position": [1, 2, 3], "rotation": [0, 30, 0], "scale": [2, 1, 1]},
         "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
        {"name": "Ball", "transform": {"position": [5, 0, 0]}, "components": [{"type": "SphereCollider"}]},
        {"name": "Pill", "transform": {"position": [-5, 0, 0], "rotation": [0, 0, 45]},
         "components": [{"type": "CapsuleCollider", "direction": 2}]},
        {"name": "Floor", "transform": {"position": [0, -1, 0], "scale": [2, 1, -1]},
         "components": [{"type": "MeshCollider", "mesh": "meshes/quad.json"}]},
        {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Lift", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Player", "components": [{"type": "CharacterController"}]}
    ]})");
    std::vector<Vector3> v;
    std::vector<int> t;
    Comp<BoxCollider>("/Box").AppendWorldTriangles(v, t);
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(t.size(), 36u);
    ExpectClosedOutward(v, t, {1, 2, 3});
    for (Vector3 p : v)
        ExpectNear(geom::Abs(Obj("/Box").transform().InverseTransformPoint(p)), {0.5f, 1, 1.5f});

    // Round shapes: every vertex on the surface, half a unit from the centre (or the capsule's axis).
    struct Round {
        const char* path;
        Vector3 a, b;
    };
    for (const Round& r :
         {Round{"/Ball", {5, 0, 0}, {5, 0, 0}}, Round{"/Pill", {-5, 0, -0.5f}, {-5, 0, 0.5f}}}) {
        SCOPED_TRACE(r.path);
        std::vector<Vector3> sv;
        std::vector<int> st;
        Obj(r.path).GetComponent<Collider>()->AppendWorldTriangles(sv, st);
        ExpectClosedOutward(sv, st, Obj(r.path).transform().position());
        for (Vector3 p : sv) EXPECT_NEAR((p - geom::ClosestOnSegment(p, r.a, r.b)).magnitude(), 0.5f, 1e-5f);
    }

    // A mirrored mesh keeps its triangles facing up; indices continue after what was there.
    size_t before = v.size();
    Comp<MeshCollider>("/Floor").AppendWorldTriangles(v, t);
    ASSERT_EQ(v.size(), before + 4);
    ASSERT_EQ(t.size(), 36u + 6u);
    for (size_t i = 36; i < t.size(); i += 3) {
        Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(n.y, 0);
        EXPECT_GE(t[i], static_cast<int>(before));
    }
    ExpectNear(v[before], {-2, -1, 1});

    EXPECT_TRUE(Comp<BoxCollider>("/Box").IsStatic());
    EXPECT_TRUE(Comp<BoxCollider>("/Lift").IsStatic());
    EXPECT_FALSE(Comp<BoxCollider>("/Crate").IsStatic());
    EXPECT_FALSE(Comp<CharacterController>("/Player").IsStatic());
}

}  // namespace
}  // namespace ss
