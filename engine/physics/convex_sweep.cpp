/*
 * Sweeps a convex shape against one collision object through Bullet, remembering recent answers
 * for a capsule against a box. SweepAgainst packs the inputs of such a sweep into a Question and
 * looks it up in a small per-thread ring. On a miss Bullet reports into a Recorder instead of the
 * caller's callback. Either way Report then replays the answer to that callback; other shape pairs
 * go straight to Bullet.
 */
#include "engine/physics/convex_sweep.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ss::bt {

namespace {

bool Same(const btVector3& a, const btVector3& b) {
    // Compares bits, not values: 0 and -0 differ, which costs just a fresh sweep. The fourth float
    // is left out because it is not part of the vector's value.
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool Same(const btTransform& a, const btTransform& b) {
    const btMatrix3x3 &ma = a.getBasis(), &mb = b.getBasis();
    return Same(a.getOrigin(), b.getOrigin()) && Same(ma[0], mb[0]) && Same(ma[1], mb[1]) &&
           Same(ma[2], mb[2]);
}
bool Same(btScalar a, btScalar b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything Bullet's answer depends on, and the answer.
struct Question {
    // Dimensions are held by value, not as shape pointers, so a resized shape, or a new one at an
    // old address, cannot match a stale entry.
    btVector3 capsuleSize, capsuleScale, boxSize, boxScale;
    // beat is the closest fraction the callback already had. Bullet drops hits that are not
    // nearer: a box met at 0.6 is reported against 1 but not against 0.4.
    btScalar capsuleMargin, boxMargin, beat;
    int capsuleUp;
    btTransform from, to, boxAt;

    bool operator==(const Question& o) const {
        return capsuleUp == o.capsuleUp && Same(beat, o.beat) && Same(from, o.from) && Same(to, o.to) &&
               Same(boxAt, o.boxAt) && Same(capsuleSize, o.capsuleSize) && Same(boxSize, o.boxSize) &&
               Same(capsuleMargin, o.capsuleMargin) && Same(boxMargin, o.boxMargin) &&
               Same(capsuleScale, o.capsuleScale) && Same(boxScale, o.boxScale);
    }
};
struct Answer {
    // Stays false for a miss, which is remembered like a hit.
    bool reported = false;  // whether Bullet reported a hit to the callback, and what
    bool inWorldSpace = true;
    btVector3 normal, point;
    btScalar fraction = 1;
};

// Takes what Bullet reports, for the real callback afterwards.
struct Recorder final : btCollisionWorld::ConvexResultCallback {
    Answer answer;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A convex object is reported at most once.
        answer = {true, normalInWorldSpace, r.m_hitNormalLocal, r.m_hitPointLocal, r.m_hitFraction};
        return r.m_hitFraction;
    }
};

// A ring: next is the slot to overwrite, used how many slots hold an answer.
struct Memo {
    static constexpr size_t kSize = 32;
    std::array<std::pair<Question, Answer>, kSize> slots;
    size_t used = 0, next = 0;
};
// Sweeps run on one thread at a time each; an answer stands for any world.
thread_local Memo memo;

void Report(btCollisionWorld::ConvexResultCallback& cb, const btCollisionObject& object, const Answer& a) {
    if (!a.reported) return;
    // The hit names the caller's object, since two objects with equal boxes and transforms share
    // one answer.
    btCollisionWorld::LocalConvexResult r(&object, nullptr, a.normal, a.point, a.fraction);
    cb.addSingleResult(r, a.inWorldSpace);
}

}  // namespace

void SweepAgainst(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& cb) {
    const btCollisionShape* other = object.getCollisionShape();
    // The casts below rely on this check.
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE || other->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(&object), other,
                                            object.getWorldTransform(), cb, 0);
        return;
    }
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const auto& box = static_cast<const btBoxShape&>(*other);
    const Question q{capsule.getImplicitShapeDimensions(),
                     capsule.getLocalScaling(),
                     box.getImplicitShapeDimensions(),
                     box.getLocalScaling(),
                     capsule.getMargin(),
                     box.getMargin(),
                     cb.m_closestHitFraction,
                     capsule.getUpAxis(),
                     from,
                     to,
                     object.getWorldTransform()};
    for (size_t i = 0; i < memo.used; ++i)
        if (memo.slots[i].first == q) {
            Report(cb, object, memo.slots[i].second);
            return;
        }
    Recorder recorder;
    // Without this the recorder would start at 1 and accept hits the caller has already beaten.
    recorder.m_closestHitFraction = cb.m_closestHitFraction;
    btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(&object), other,
                                        object.getWorldTransform(), recorder, 0);
    memo.slots[memo.next] = {q, recorder.answer};
    memo.next = (memo.next + 1) % Memo::kSize;
    // After the first store next and used are both 1. The 32nd wraps next to 0 and sets used to
    // 32, where max keeps it; the 33rd replaces slot 0.
    memo.used = std::max(memo.used, memo.next == 0 ? Memo::kSize : memo.next);
    Report(cb, object, recorder.answer);
}

}  // namespace ss::bt
