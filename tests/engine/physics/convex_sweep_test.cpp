#include "engine/physics/convex_sweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ss::test {
namespace {

// Every report a sweep makes to its callback, bit for bit.
struct Reports final : btCollisionWorld::ConvexResultCallback {
    struct Report {
        bool inWorldSpace;
        btVector3 normal, point;
        btScalar fraction;
    };
    std::vector<Report> got;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorldSpace) override {
        got.push_back({inWorldSpace, r.m_hitNormalLocal, r.m_hitPointLocal, r.m_hitFraction});
        return r.m_hitFraction;
    }
};

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

void ExpectSame(const Reports& want, const Reports& got, const char* what) {
    ASSERT_EQ(want.got.size(), got.got.size()) << what;
    for (size_t i = 0; i < want.got.size(); ++i) {
        const auto &w = want.got[i], &g = got.got[i];
        EXPECT_EQ(w.inWorldSpace, g.inWorldSpace) << what;
        EXPECT_TRUE(SameBits(w.normal, g.normal)) << what;
        EXPECT_TRUE(SameBits(w.point, g.point)) << what;
        EXPECT_EQ(std::memcmp(&w.fraction, &g.fraction, sizeof(btScalar)), 0) << what;
    }
}

struct Case {
    const char* name;
    btVector3 boxHalf;
    btQuaternion boxTurn;
    btVector3 boxAt, from, to;
    btScalar beat;  // the fraction a hit must beat
};

// Bullet's own answer, the first asked through the memo and the same asked again all agree to the
// bit, and a changed question (the box rescaled in place, the fraction to beat lowered) is
// answered afresh.
TEST(ConvexSweep, GivesBulletsAnswerToTheBitFirstAndWhenAskedAgain) {
    const btQuaternion none = btQuaternion::getIdentity();
    const btQuaternion tilted(btVector3(1, 0.3f, -0.2f).normalized(), 0.4f);
    const Case cases[] = {
        {"resting on the floor, dropping",
         {5, 0.5f, 5},
         none,
         {0, -0.5f, 0},
         {0.3f, 0.91f, -1},
         {0.3f, 0.87f, -1},
         1},
        {"too high to reach it", {5, 0.5f, 5}, none, {0, -0.5f, 0}, {0, 1.5f, 0}, {0, 1.4f, 0}, 1},
        {"walking into a wall", {0.2f, 2, 3}, none, {1, 1, 0}, {0, 1, 0}, {0.8f, 1, 0.1f}, 1},
        {"onto a tilted box", {1, 0.25f, 1}, tilted, {0, 0, 0}, {0.2f, 1.5f, 0.1f}, {0.2f, 0.5f, 0.1f}, 1},
        {"grazing a corner", {0.5f, 0.5f, 0.5f}, none, {0, 0, 0}, {-2, 0.3f, 0.89f}, {2, 0.3f, 0.89f}, 1},
        {"starting inside", {1, 1, 1}, none, {0, 0, 0}, {0, 0.5f, 0}, {0, 0.4f, 0}, 1},
        {"a nearer hit already found", {5, 0.5f, 5}, none, {0, -0.5f, 0}, {0, 1.5f, 0}, {0, 0.5f, 0}, 0.2f},
        {"up into a ceiling", {4, 0.1f, 4}, tilted, {0, 2.2f, 0}, {0, 1, 0}, {0, 1.4f, 0}, 1},
    };
    btCapsuleShape capsule(0.4f, 1.0f);
    int changedByGrowing = 0;
    for (const Case& c : cases) {
        btBoxShape box(c.boxHalf);
        btCollisionObject object;
        object.setCollisionShape(&box);
        object.setWorldTransform(btTransform(c.boxTurn, c.boxAt));
        const btTransform from(none, c.from), to(none, c.to);
        auto bullet = [&] {
            Reports r;
            r.m_closestHitFraction = c.beat;
            btCollisionWorld::objectQuerySingle(&capsule, from, to, &object, &box, object.getWorldTransform(),
                                                r, 0);
            return r;
        };
        auto ours = [&] {
            Reports r;
            r.m_closestHitFraction = c.beat;
            bt::SweepAgainst(capsule, from, to, object, r);
            return r;
        };
        const Reports want = bullet();
        ExpectSame(want, ours(), c.name);
        ExpectSame(want, ours(), c.name);

        // The same box object and pose, larger: the kept answer no longer holds.
        box.setLocalScaling(btVector3(1.5f, 1.5f, 1.5f));
        const Reports grown = bullet();
        if (grown.got.size() != want.got.size() ||
            (!want.got.empty() && !SameBits(grown.got[0].point, want.got[0].point)))
            ++changedByGrowing;
        ExpectSame(grown, ours(), c.name);
        box.setLocalScaling(btVector3(1, 1, 1));
        ExpectSame(want, ours(), c.name);

        // A nearer hit found already: the same sweep must beat it, or report nothing.
        if (!want.got.empty()) {
            Reports beaten;
            beaten.m_closestHitFraction = want.got[0].fraction;
            bt::SweepAgainst(capsule, from, to, object, beaten);
            EXPECT_TRUE(beaten.got.empty()) << c.name;
        }
    }
    EXPECT_GE(changedByGrowing, 4);
    // The table reaches both kinds of answer.
    Reports floor;
    btBoxShape box({5, 0.5f, 5});
    btCollisionObject object;
    object.setCollisionShape(&box);
    object.setWorldTransform(btTransform(none, {0, -0.5f, 0}));
    bt::SweepAgainst(capsule, btTransform(none, {0, 0.91f, 0}), btTransform(none, {0, 0.87f, 0}), object,
                     floor);
    ASSERT_EQ(floor.got.size(), 1u);
    EXPECT_GT(floor.got[0].normal.y(), 0.99f);
}

}  // namespace
}  // namespace ss::test
