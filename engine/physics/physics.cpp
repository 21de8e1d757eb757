#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/bullet.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/geometry.h"
#include "engine/physics/rigidbody.h"

namespace ss {

namespace {

constexpr float kAabbPad = 1e-3f;  // broadphase bounds are padded so float rounding never culls a hit
constexpr btScalar kTouchDistance = btScalar(1e-4);

enum EventKind { kEnter, kStay, kExit };

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class F>
struct BoxVisitor final : btBroadphaseAabbCallback {
    F& visit;
    explicit BoxVisitor(F& f) : visit(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == bt::kColliderObject)
            visit(*static_cast<Collider*>(object->getUserPointer()));
        return true;
    }
};

struct TouchCallback final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= kTouchDistance) touching = true;
        return 0;
    }
};

// Whether a capsule and a box touch, when that is plain from their distance: 1 touching, 0 apart,
// -1 too close to call (left to Bullet's exact test, whose answer this never contradicts).
int CapsuleBoxTouch(const btCollisionObject& capsule, const btCollisionObject& box) {
    const auto& c = static_cast<const btCapsuleShape&>(*capsule.getCollisionShape());
    const auto& b = static_cast<const btBoxShape&>(*box.getCollisionShape());
    const btTransform toBox = box.getWorldTransform().inverse() * capsule.getWorldTransform();
    btVector3 axis(0, 0, 0);
    axis[c.getUpAxis()] = c.getHalfHeight();
    const btVector3 p0 = toBox(-axis), p1 = toBox(axis);
    // Bullet's box is its inner box grown by the margin (rounded edges): measure to that.
    const btVector3 half = b.getHalfExtentsWithoutMargin();
    auto dist2 = [&](btScalar t) {
        btVector3 p = p0.lerp(p1, t);
        btVector3 q(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                    std::clamp(p.z(), -half.z(), half.z()));
        return (p - q).length2();
    };
    // The distance from the box along the segment is convex: narrow down to its least.
    btScalar lo = 0, hi = 1;
    for (int i = 0; i < 40 && hi - lo > btScalar(1e-5); ++i) {
        btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist2(m1) <= dist2(m2))
            hi = m2;
        else
            lo = m1;
    }
    const btScalar d = std::sqrt(dist2((lo + hi) / 2)) - b.getMargin();
    const btScalar r = c.getRadius(), slack = btScalar(0.01);
    if (d > r + slack) return 0;
    if (d < r - slack) return 1;
    return -1;
}

// The same for any pair: only a capsule against a box is judged here.
int QuickTouch(const btCollisionObject& a, const btCollisionObject& b) {
    const int ta = a.getCollisionShape()->getShapeType(), tb = b.getCollisionShape()->getShapeType();
    if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return CapsuleBoxTouch(a, b);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) return CapsuleBoxTouch(b, a);
    return -1;
}

void SortHits(std::vector<std::pair<RaycastHit, uint64_t>>& hits, std::vector<RaycastHit>& out) {
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.first.distance != b.first.distance) return a.first.distance < b.first.distance;
        return a.second < b.second;
    });
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.first);
}

// Two objects that neither moves under the simulation (level geometry, kinematic bodies, character
// movers) cannot push each other: Bullet would only compute their contacts for the solver to drop.
class MovingPairsDispatcher final : public btCollisionDispatcher {
public:
    explicit MovingPairsDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(256);  // the contacts of a level's busiest step, not grown mid-level
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// The solver's working arrays, their room taken with the world: they otherwise grow mid-level, in
// whichever step first meets more contacts than any before (a kill's debris landing).
class ReservedSolver final : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(1024);
        m_orderTmpConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(1024);
    }
};

}  // namespace

Physics::Physics(World& world) : world_(world) {
    bullet_memory::Install();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<MovingPairsDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<ReservedSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(bt::ToBt(gravity_));
    // Islands are solved one by one: a batch of them ends its iterations on their common residual,
    // and the bodies' games were played that way.
    dynamics_->getSolverInfo().m_minimumSolverBatchSize = 1;
    // Colliders keep their own bounds up to date; Bullet refreshes only bodies that move.
    dynamics_->setForceUpdateAllAabbs(false);

    // Debris is for the eye only and meets static colliders alone: it moves in a world of its own
    // that holds it and a twin of every static collider, so the world the game plays in (its
    // broadphase, pairs and islands) never sees a piece. Each piece is an island of its own; the
    // pieces of a step are solved in one batch, with fewer iterations than the bodies that play a
    // part in the game.
    btDefaultCollisionConstructionInfo small;
    small.m_defaultMaxPersistentManifoldPoolSize = 512;
    small.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    debrisConfig_ = std::make_unique<btDefaultCollisionConfiguration>(small);
    debrisDispatcher_ = std::make_unique<btCollisionDispatcher>(debrisConfig_.get());
    debrisBroadphase_ = std::make_unique<btDbvtBroadphase>();
    debrisSolver_ = std::make_unique<ReservedSolver>();
    debris_ = std::make_unique<btDiscreteDynamicsWorld>(debrisDispatcher_.get(), debrisBroadphase_.get(),
                                                        debrisSolver_.get(), debrisConfig_.get());
    debris_->setGravity(bt::ToBt(gravity_));
    debris_->getSolverInfo().m_numIterations = kDebrisIterations;
    debris_->setForceUpdateAllAabbs(false);
}

Physics::~Physics() {
    for (Entry& e : colliders_) {
        Remove(*e.collider);
        e.collider->physics_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        LeaveWorld(*rb);
        rb->physics_ = nullptr;
    }
}

Physics& Physics::Of(World& world) {
    Physics* p = world.GetService<Physics>();
    if (!p) throw std::logic_error("physics is not installed in this world (call InstallPhysics)");
    return *p;
}

void Physics::SetGravity(Vector3 value) {
    gravity_ = value;
    dynamics_->setGravity(bt::ToBt(value));
    debris_->setGravity(bt::ToBt(value));
    for (Rigidbody* rb : bodies_) rb->ApplySettings();
}

// ---------------------------------------------------------------- colliders

int Physics::GroupOf(Collider& c) const {
    if (c.isTrigger_) return bt::kPassiveGroup;
    if (dynamic_cast<CharacterController*>(&c)) return bt::kCharacterGroup;
    if (c.body_.Get()) return bt::kPassiveGroup;  // the body's own shape does the colliding
    return bt::kStaticGroup;
}

int Physics::MaskOf(int group) const {
    if (group == bt::kPassiveGroup) return 0;
    return group == bt::kStaticGroup ? bt::kBodyGroup | bt::kDebrisGroup : bt::kBodyGroup;
}

bool Physics::CarriedByDebris(const Collider& c) {
    const Rigidbody* rb = c.body_.Get();
    return rb && rb->debris_;
}

namespace {
// The nearest body above (or on) the collider's object, if that body is in the world.
Rigidbody* CarrierOf(Collider& c) {
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->registered() ? rb : nullptr;
    return nullptr;
}
}  // namespace

void Physics::Register(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.serial_ = ++nextSerial_;
    c.index_ = colliders_.size();
    colliders_.push_back({&c, &c.transform(), 0});
    c.transform().Watch();  // its stamp is read before every query
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(bt::kColliderObject);
    }
    c.body_ = CarrierOf(c);
    c.shapeDirty_ = true;
    Sync(c, true);
    Insert(c);
    ++insertsSinceOptimize_;
    if (Rigidbody* rb = c.body_.Get()) rb->MarkShapeDirty();
}

void Physics::Insert(Collider& c) {
    // A debris body's colliders only give it its shape: no query, sweep or trigger sees them.
    if (c.outside_ || CarriedByDebris(c)) return;
    int group = GroupOf(c);
    btCollisionObject* o = c.object_.get();
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= group == bt::kCharacterGroup ? btCollisionObject::CF_KINEMATIC_OBJECT
                                          : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    dynamics_->addCollisionObject(o, group, MaskOf(group));
    // Like Bullet's own static bodies: never simulated, never refreshed by the world.
    o->forceActivationState(ISLAND_SLEEPING);
    c.group_ = group;
    c.changedAt_ = ++changes_;
    broadphase_->setAabb(o->getBroadphaseHandle(), bt::ToBt(c.aabbMin_), bt::ToBt(c.aabbMax_),
                         dispatcher_.get());
    if (group == bt::kStaticGroup) {
        if (!c.twin_) {
            c.twin_ = std::make_unique<btCollisionObject>();
            c.twin_->setUserPointer(&c);
            c.twin_->setUserIndex(bt::kNone);
        }
        btCollisionObject* twin = c.twin_.get();
        twin->setCollisionShape(o->getCollisionShape());
        twin->setWorldTransform(o->getWorldTransform());
        twin->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        debris_->addCollisionObject(twin, bt::kStaticGroup, bt::kDebrisGroup);
        twin->forceActivationState(ISLAND_SLEEPING);
        debrisBroadphase_->setAabb(twin->getBroadphaseHandle(), bt::ToBt(c.aabbMin_), bt::ToBt(c.aabbMax_),
                                   debrisDispatcher_.get());
        c.twinIn_ = true;
        WakeDebrisNear(c.aabbMin_, c.aabbMax_);
    }
    if (group != bt::kPassiveGroup) WakeBodiesNear(c.aabbMin_, c.aabbMax_);
}

void Physics::Remove(Collider& c) {
    if (c.twinIn_) {
        debris_->removeCollisionObject(c.twin_.get());
        c.twinIn_ = false;
    }
    if (!c.group_) return;
    dynamics_->removeCollisionObject(c.object_.get());
    c.group_ = 0;
}

void Physics::Unregister(Collider& c, bool teardown) {
    if (c.physics_ != this) return;
    if (!teardown && c.group_ && c.group_ != bt::kPassiveGroup) WakeBodiesNear(c.aabbMin_, c.aabbMax_);
    if (!teardown && c.twinIn_) WakeDebrisNear(c.aabbMin_, c.aabbMax_);
    Remove(c);
    // A collider torn down with its object leaves the count: the whole tree goes, and its parents
    // let go of its watches when it was detached.
    if (!teardown) c.transform().Unwatch();
    size_t i = c.index_;
    colliders_[i] = colliders_.back();
    colliders_[i].collider->index_ = i;
    colliders_.pop_back();
    DropPairsOf(c.serial_);
    c.outside_ = false;
    if (!teardown)
        if (Rigidbody* rb = c.body_.Get()) rb->MarkShapeDirty();
    c.body_.Reset();
    c.physics_ = nullptr;
}

void Physics::Reinsert(Collider& c) {
    Rigidbody* before = c.body_.Get();
    c.body_ = CarrierOf(c);
    Remove(c);
    // Out of debris: its query shape and bounds were not kept meanwhile.
    if (!CarriedByDebris(c) && (c.shapeDirty_ || !c.shape_)) Sync(c, true);
    Insert(c);
    Rigidbody* after = c.body_.Get();
    if (before != after) {
        if (before) before->MarkShapeDirty();
        if (after) after->MarkShapeDirty();
    }
}

void Physics::Sync(Collider& c, bool force) {
    Entry& e = colliders_[c.index_];
    uint64_t stamp = e.transform->changeStamp();
    if (!force && !c.shapeDirty_ && stamp == e.stamp) return;
    if (CarriedByDebris(c)) {
        // Nothing reads its pose or bounds; the body builds its shape from the collider itself.
        e.stamp = stamp;
        c.shapeDirty_ = true;
        return;
    }
    Vector3 oldMin = c.aabbMin_, oldMax = c.aabbMax_;
    c.changedAt_ = ++changes_;
    c.pose_ = c.CurrentPose();
    c.Refresh();
    e.stamp = stamp;
    // Bullet's broadphase tree breaks on boxes past the world (or not finite): such a collider stays
    // out of Bullet until it is back.
    if (!WithinWorld(c.pose_.position) || !WithinWorld(c.pose_.scale)) {
        if (!c.outside_)
            world_.log().Error(c.gameObject().path() +
                               ": collider outside the world (past 1000000); left out of physics");
        c.outside_ = true;
        Remove(c);
        return;
    }
    if (c.outside_) {
        c.outside_ = false;
        c.shapeDirty_ = true;
        SyncShapeAndPose(c, oldMin, oldMax);
        Insert(c);
        return;
    }
    SyncShapeAndPose(c, oldMin, oldMax);
}

void Physics::SyncShapeAndPose(Collider& c, Vector3 oldMin, Vector3 oldMax) {
    btCollisionObject* o = c.object_.get();
    if (c.shapeDirty_ || !c.shape_ || c.pose_.scale != c.shapeScale_) {
        // Bullet caches per-pair data for a shape: swap shapes while out of its world.
        bool inWorld = c.group_ != 0;
        // What rested on the old shape wakes too (Insert wakes what the new one reaches): a shape
        // that shrank would otherwise leave sleeping bodies in the air.
        if (inWorld && c.group_ != bt::kPassiveGroup) WakeBodiesNear(oldMin, oldMax);
        if (c.twinIn_) WakeDebrisNear(oldMin, oldMax);
        if (inWorld) Remove(c);
        std::unique_ptr<btCollisionShape> shape = c.MakeShape(c.pose_.scale, false);
        o->setCollisionShape(shape.get());
        c.shape_ = std::move(shape);
        c.shapeScale_ = c.pose_.scale;
        c.shapeDirty_ = false;
        o->setWorldTransform(bt::ToBt(c.pose_.position, c.pose_.rotation));
        c.WorldAabb(c.aabbMin_, c.aabbMax_);
        c.aabbMin_ -= Vector3::one() * kAabbPad;
        c.aabbMax_ += Vector3::one() * kAabbPad;
        if (inWorld) Insert(c);
        return;
    }
    o->setWorldTransform(bt::ToBt(c.pose_.position, c.pose_.rotation));
    c.WorldAabb(c.aabbMin_, c.aabbMax_);
    c.aabbMin_ -= Vector3::one() * kAabbPad;
    c.aabbMax_ += Vector3::one() * kAabbPad;
    // A collider moved within its body (not with it) reshapes the body.
    if (Rigidbody* rb = c.body_.Get(); rb && !c.isTrigger_ && !rb->shapeDirty_) {
        const Transform& bt = rb->transform();
        Quaternion inv = Quaternion::Inverse(bt.rotation());
        Vector3 offset = inv * (c.pose_.position - bt.position()) - c.carriedPosition_;
        if (offset.sqrMagnitude() > 1e-8f ||
            Quaternion::Angle(inv * c.pose_.rotation, c.carriedRotation_) > 0.01f)
            rb->MarkShapeDirty();
    }
    if (c.twinIn_) {
        c.twin_->setWorldTransform(o->getWorldTransform());
        debrisBroadphase_->setAabb(c.twin_->getBroadphaseHandle(), bt::ToBt(c.aabbMin_), bt::ToBt(c.aabbMax_),
                                   debrisDispatcher_.get());
        WakeDebrisNear(geom::Min(oldMin, c.aabbMin_), geom::Max(oldMax, c.aabbMax_));
    }
    if (c.group_) {
        broadphase_->setAabb(o->getBroadphaseHandle(), bt::ToBt(c.aabbMin_), bt::ToBt(c.aabbMax_),
                             dispatcher_.get());
        // Sleeping bodies do not notice the ground moving under them: wake them.
        if (c.group_ != bt::kPassiveGroup)
            WakeBodiesNear(geom::Min(oldMin, c.aabbMin_), geom::Max(oldMax, c.aabbMax_));
    }
}

void Physics::SyncAll() {
    // Nothing moved anywhere since the last sync: skip scanning every collider.
    if (world_.transformStamp() == syncedStamp_) return;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = colliders_[i];
        if (e.transform->changeStamp() != e.stamp) Sync(*e.collider, false);
    }
    syncedStamp_ = world_.transformStamp();
}

void Physics::SyncForRead(Collider& c) {
    if (CarriedByDebris(c)) {
        // Kept out of Bullet's world: only the pose is brought up to date, for the reader.
        c.pose_ = c.CurrentPose();
        c.Refresh();
        return;
    }
    const Entry& e = colliders_[c.index_];
    if (syncListener_ && (c.shapeDirty_ || e.transform->changeStamp() != e.stamp)) syncListener_(c.serial_);
    Sync(c, false);
}

void Physics::SyncAsTold(uint64_t serial) {
    if (serial == 0) {
        PrepareQueries();
        return;
    }
    for (Entry& e : colliders_)
        if (e.collider->serial_ == serial) {
            Sync(*e.collider, false);
            return;
        }
}

void Physics::PrepareQueries() {
    if (syncListener_) syncListener_(0);
    SyncAll();
    // A freshly loaded level inserts its colliders one by one; rebalance the tree once after that.
    if (insertsSinceOptimize_ > 64 && insertsSinceOptimize_ * 4 > colliders_.size()) {
        broadphase_->optimize();
        insertsSinceOptimize_ = 0;
    }
}

namespace {
// Wakes the bodies of one broadphase whose bounds touch the box (a little grown).
void WakeBodiesIn(btBroadphaseInterface& broadphase, const Vector3& mn, const Vector3& mx) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == bt::kBodyObject) object->activate(true);
            return true;
        }
    } waker;
    Vector3 pad = Vector3::one() * 0.05f;
    broadphase.aabbTest(bt::ToBt(mn - pad), bt::ToBt(mx + pad), waker);
}
}  // namespace

void Physics::WakeBodiesNear(const Vector3& mn, const Vector3& mx) {
    if (!bodies_.empty()) WakeBodiesIn(*broadphase_, mn, mx);
}

void Physics::WakeDebrisNear(const Vector3& mn, const Vector3& mx) {
    if (debrisBodies_ != 0) WakeBodiesIn(*debrisBroadphase_, mn, mx);
}

template <class F>
void Physics::ForEachAlong(Vector3 origin, Vector3 dir, const float& reach, float radius, F&& visit) {
    // Walks both of the broadphase's trees nearest box first, dropping boxes beyond the reach,
    // which first-hit queries shorten as they find hits.
    float inv[3];
    bool flat[3];
    for (int i = 0; i < 3; ++i) {
        float d = geom::Component(dir, i);
        flat[i] = std::fabs(d) < 1e-12f;
        inv[i] = flat[i] ? 0.0f : 1.0f / d;
    }
    const float o[3] = {origin.x, origin.y, origin.z};
    const float grow = radius + kAabbPad;
    // Entry distance of the ray into a node's box, or a negative number when it misses.
    auto entry = [&](const btDbvtNode* node) {
        const btVector3& mn = node->volume.Mins();
        const btVector3& mx = node->volume.Maxs();
        float t0 = 0, t1 = reach;
        for (int i = 0; i < 3; ++i) {
            float lo = mn[i] - grow, hi = mx[i] + grow;
            if (flat[i]) {
                if (o[i] < lo || o[i] > hi) return -1.0f;
                continue;
            }
            float a = (lo - o[i]) * inv[i], b = (hi - o[i]) * inv[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return -1.0f;
        }
        return t0;
    };
    for (const btDbvt& tree : broadphase_->m_sets) {
        if (!tree.m_root) continue;
        float t = entry(tree.m_root);
        if (t < 0) continue;
        stack_.clear();
        stack_.push_back({tree.m_root, t});
        while (!stack_.empty()) {
            auto [node, enter] = stack_.back();
            stack_.pop_back();
            if (enter > reach) continue;
            if (node->isleaf()) {
                auto* object = static_cast<btCollisionObject*>(
                    static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
                if (object->getUserIndex() == bt::kColliderObject)
                    visit(*static_cast<Collider*>(object->getUserPointer()));
                continue;
            }
            const btDbvtNode* a = node->childs[0];
            const btDbvtNode* b = node->childs[1];
            float ta = entry(a), tb = entry(b);
            if (ta >= 0 && tb >= 0 && tb < ta) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            if (tb >= 0) stack_.push_back({b, tb});  // the farther one waits
            if (ta >= 0) stack_.push_back({a, ta});
        }
    }
}

template <class F>
void Physics::ForEachInBox(Vector3 mn, Vector3 mx, F&& visit) {
    if (colliders_.empty()) return;
    BoxVisitor<F> cb(visit);
    broadphase_->aabbTest(bt::ToBt(mn), bt::ToBt(mx), cb);
}

// ---------------------------------------------------------------- queries

// Casts along a line share one walk: a radius of 0 is a ray.
bool Physics::CastNearest(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                          int layerMask, bool queryTriggers, CastFilter filter) {
    float len = direction.magnitude();
    if (!(maxDistance > 0) || !(len > 1e-12f) || !Finite(origin) || !std::isfinite(len)) return false;
    Vector3 d = direction / len;
    PrepareQueries();
    Collider* best = nullptr;
    ShapeHit bestHit;
    float reach = maxDistance;
    auto visit = [&](Collider& c) {
        if (!Accepts(c, layerMask, queryTriggers)) return;
        ShapeHit h;
        bool struck =
            radius == 0 ? c.CastRay(origin, d, reach, h) : c.CastSphere(origin, d, radius, reach, h);
        if (!struck) return;
        if (best && h.distance == bestHit.distance && c.serial_ > best->serial_) return;
        if (filter.accept && !filter.accept(filter.context, c)) return;
        best = &c;
        bestHit = h;
        reach = h.distance;
    };
    ForEachAlong(origin, d, reach, radius, visit);
    if (!best) return false;
    hit = {best, bestHit.point, bestHit.normal, bestHit.distance};
    return true;
}

void Physics::CastAll(std::vector<RaycastHit>& out, Vector3 origin, float radius, Vector3 direction,
                      float maxDistance, int layerMask, bool queryTriggers) {
    out.clear();
    float len = direction.magnitude();
    if (!(maxDistance > 0) || !(len > 1e-12f) || !Finite(origin) || !std::isfinite(len)) return;
    Vector3 d = direction / len;
    PrepareQueries();
    // The unsorted hits, in memory kept from the last cast.
    thread_local std::vector<std::pair<RaycastHit, uint64_t>> spare;
    std::vector<std::pair<RaycastHit, uint64_t>> hits;
    hits.swap(spare);
    hits.clear();
    auto visit = [&](Collider& c) {
        if (!Accepts(c, layerMask, queryTriggers)) return;
        ShapeHit h;
        bool struck = radius == 0 ? c.CastRay(origin, d, maxDistance, h)
                                  : c.CastSphere(origin, d, radius, maxDistance, h);
        if (struck) hits.push_back({{&c, h.point, h.normal, h.distance}, c.serial_});
    };
    ForEachAlong(origin, d, maxDistance, radius, visit);
    SortHits(hits, out);
    hits.clear();
    spare.swap(hits);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool queryTriggers) {
    return CastNearest(origin, 0, direction, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      bool queryTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    CastAll(out, origin, 0, direction, maxDistance, layerMask, queryTriggers);
    return out;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, bool queryTriggers) {
    Vector3 d = end - start;
    float len = d.magnitude();
    if (!(len > 1e-12f)) return false;
    return Raycast(start, d / len, hit, len, layerMask, queryTriggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, bool queryTriggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, queryTriggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, bool queryTriggers) {
    if (!(radius >= 0)) return false;
    return CastNearest(origin, radius, direction, hit, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    SphereCastAll(out, origin, radius, direction, maxDistance, layerMask, queryTriggers);
    return out;
}

void Physics::SphereCastAll(std::vector<RaycastHit>& into, Vector3 origin, float radius, Vector3 direction,
                            float maxDistance, int layerMask, bool queryTriggers) {
    into.clear();
    if (!(radius >= 0)) return;
    CastAll(into, origin, radius, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              bool queryTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, queryTriggers);
    return out;
}

void Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, int layerMask,
                            bool queryTriggers) {
    out.clear();
    if (!(radius >= 0) || !Finite(center) || !std::isfinite(radius)) return;
    PrepareQueries();
    auto visit = [&](Collider& c) {
        if (Accepts(c, layerMask, queryTriggers) && c.Overlaps(center, radius)) out.push_back(&c);
    };
    Vector3 e = Vector3::one() * (radius + geom::TouchSlop(radius) + kAabbPad);
    ForEachInBox(center - e, center + e, visit);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, bool queryTriggers) {
    thread_local std::vector<Collider*> found;
    OverlapSphere(center, radius, found, layerMask, queryTriggers);
    const bool any = !found.empty();
    found.clear();
    return any;
}

// ---------------------------------------------------------------- bodies

void Physics::Register(Rigidbody& rb) {
    if (rb.physics_) return;
    rb.physics_ = this;
    bodies_.push_back(&rb);
    rb.shapeDirty_ = true;
    rb.ApplySettings();
    RefreshCarried(rb);
}

void Physics::Unregister(Rigidbody& rb, bool teardown) {
    if (rb.physics_ != this) return;
    LeaveWorld(rb);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
    rb.physics_ = nullptr;
    if (!teardown) RefreshCarried(rb);
}

void Physics::EnterWorld(Rigidbody& rb) {
    LeaveWorld(rb);
    if (rb.debris_) {
        debris_->addRigidBody(rb.body_.get(), bt::kDebrisGroup, bt::kStaticGroup);
        rb.inWorld_ = debris_.get();
        ++debrisBodies_;
    } else {
        dynamics_->addRigidBody(rb.body_.get(), bt::kBodyGroup,
                                bt::kStaticGroup | bt::kBodyGroup | bt::kCharacterGroup);
        rb.inWorld_ = dynamics_.get();
    }
}

void Physics::LeaveWorld(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    rb.inWorld_->removeRigidBody(rb.body_.get());
    if (rb.inWorld_ == debris_.get()) --debrisBodies_;
    rb.inWorld_ = nullptr;
}

void Physics::RefreshCarried(Rigidbody& rb) {
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->physics_ == this) Reinsert(*c);
}

void Physics::PrepareBodies() {
    for (Rigidbody* rb : bodies_) rb->PrepareForStep();
}

void Physics::WriteBackBodies() {
    for (Rigidbody* rb : bodies_) rb->WriteBack();
}

// ---------------------------------------------------------------- the step

void Physics::OnFixedStep(World&, double dt) {
    SyncAll();
    PrepareBodies();
    dynamics_->stepSimulation(static_cast<btScalar>(dt), 0);
    if (debrisBodies_ > 0) {
        debris_->stepSimulation(static_cast<btScalar>(dt), 0);
        MarkSunkDebris();
    }
    WriteBackBodies();
    UpdateTriggers();
}

void Physics::MarkSunkDebris() {
    // Deeper than this into what it lies on, a slow piece is still being pushed out.
    constexpr btScalar kRestDepth = btScalar(0.005);
    for (int i = 0, n = debrisDispatcher_->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = debrisDispatcher_->getManifoldByIndexInternal(i);
        btScalar deepest = 0;
        for (int p = 0; p < m->getNumContacts(); ++p)
            deepest = std::min(deepest, m->getContactPoint(p).getDistance());
        if (deepest >= -kRestDepth) continue;
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
            if (o->getUserIndex() == bt::kBodyObject)
                static_cast<Rigidbody*>(o->getUserPointer())->sunk_ = true;
    }
}

void Physics::DropPairsOf(uint64_t serial) {
    std::erase_if(pairs_, [&](const auto& p) { return p.first.first == serial || p.first.second == serial; });
}

bool Physics::HasPair(const PairList& list, const PairKey& key) {
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const auto& p, const PairKey& k) { return p.first < k; });
    return it != list.end() && it->first == key;
}

void Physics::UpdateTriggers() {
    SyncAll();
    // A pair of which neither side moved, reshaped or joined since the last look touches as it did
    // then: level triggers resting on the floor are not tested again every step.
    const uint64_t since = triggersCheckedAt_;
    triggersCheckedAt_ = changes_;
    PairList now;
    now.swap(pairsFound_);
    now.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& t = *colliders_[i].collider;
        if (!t.isTrigger_ || CarriedByDebris(t)) continue;
        auto visit = [&](Collider& o) {
            if (&o == &t || &o.gameObject() == &t.gameObject()) return;
            if (t.body_.Get() && t.body_.Get() == o.body_.Get()) return;
            PairKey key = std::minmax(t.serial_, o.serial_);
            // Two triggers: found from the other side already (that one came first, so it stays).
            if (o.isTrigger_ &&
                std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.first == key; }))
                return;
            bool touching;
            if (since != 0 && t.changedAt_ <= since && o.changedAt_ <= since) {
                touching = HasPair(pairs_, key);
            } else if (int quick = QuickTouch(*t.object_, *o.object_); quick >= 0) {
                touching = quick == 1;
            } else {
                TouchCallback touch;
                dynamics_->contactPairTest(t.object_.get(), o.object_.get(), touch);
                touching = touch.touching;
            }
            if (touching) now.push_back({key, TriggerPair{&t, &o}});
        };
        ForEachInBox(t.aabbMin_, t.aabbMax_, visit);
    }
    // Keys are unique (a trigger meets a collider once, and a pair of triggers was kept once).
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Exits, then enters and stays, each in the order the colliders joined.
    std::vector<std::pair<TriggerPair, int>> events;
    events.swap(triggerEvents_);
    events.clear();
    for (auto& [key, pair] : pairs_)
        if (!HasPair(now, key)) events.push_back({pair, kExit});
    for (auto& [key, pair] : now) events.push_back({pair, HasPair(pairs_, key) ? kStay : kEnter});
    pairs_.swap(now);
    now.clear();
    pairsFound_.swap(now);
    for (auto& [pair, kind] : events) {
        // A callback earlier in this step may have taken one of them out: it says nothing more.
        Collider* a = pair.a.Get();
        Collider* b = pair.b.Get();
        if (!a || !b || !a->physics_ || !b->physics_) continue;
        Deliver(*a, *b, kind);
        if (!a->physics_ || !b->physics_) continue;
        Deliver(*b, *a, kind);
    }
    events.clear();
    triggerEvents_.swap(events);
}

void Physics::Deliver(Collider& self, Collider& other, int kind) {
    GameObject& object = self.gameObject();
    if (!object.activeInHierarchy()) return;
    // Taken first: a callback may add or remove components.
    std::vector<Ref<Component>> targets;
    targets.swap(deliverTo_);
    targets.clear();
    const Transform* transform = &object.transform();
    for (Component* c : object.components())
        if (c != transform) targets.emplace_back(c);
    static const char* const kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    for (const Ref<Component>& r : targets) {
        Component* c = r.Get();
        if (!c) continue;
        if (!object.activeInHierarchy()) break;
        world_.Guard(*c, kNames[kind], [&] {
            if (kind == kEnter)
                c->OnTriggerEnter(other);
            else if (kind == kStay)
                c->OnTriggerStay(other);
            else
                c->OnTriggerExit(other);
        });
    }
    targets.clear();
    deliverTo_.swap(targets);
}

}  // namespace ss
