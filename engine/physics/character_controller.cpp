#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/world.h"
#include "engine/physics/bullet.h"
#include "engine/physics/convex_sweep.h"
#include "engine/physics/physics.h"

namespace ss {

namespace {
constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;

bool Blocks(const btCollisionObject* object, const btCollisionObject* self) {
    if (object == self || object->getUserIndex() != bt::kColliderObject) return false;
    return !static_cast<const Collider*>(object->getUserPointer())->isTrigger();
}

// Whether the object's shape lies more than `gap` away from the box along some axis. Bullet's
// bounds of a shape hold all of it, margins included, so such a shape cannot be touched there.
// Most often it is the ground under a capsule that walks or lifts: skipping it spares the GJK.
// A shape's bounds as Bullet gives them; capsules (the movers, most neighbours) without the
// virtual call.
void BoundsOf(const btCollisionShape& shape, const btTransform& at, btVector3& mn, btVector3& mx) {
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
        static_cast<const btCapsuleShape&>(shape).btCapsuleShape::getAabb(at, mn, mx);
    else
        shape.getAabb(at, mn, mx);
}

bool Apart(const btCollisionObject& object, const btVector3& mn, const btVector3& mx, btScalar gap) {
    btVector3 omn, omx;
    BoundsOf(*object.getCollisionShape(), object.getWorldTransform(), omn, omx);
    for (int i = 0; i < 3; ++i)
        if (omn[i] > mx[i] + gap || omx[i] < mn[i] - gap) return true;
    return false;
}
// Bullet's convex cast reports a hit once the shapes come within a millimetre; beyond twice that
// the cast cannot hit.
constexpr btScalar kSweepApart = btScalar(0.002);
// A push needs a depth of 1e-4 or more, which needs the shapes to overlap.
constexpr btScalar kPushApart = btScalar(0.001);

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    btVector3 motion;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    SweepCallback(const btCollisionObject* s, const btVector3& m) : self(s), motion(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0) return m_closestHitFraction;  // grazing or leaving: no obstacle
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;  // world space for sweeps
        }
        return r.m_hitFraction;
    }
};

// Candidates for a sweep by its swept bounds, each swept against as Bullet's own sweep test does
// (the same per-object test, so the same hits). A short move's box finds its few neighbours much
// faster than the broadphase's ray walk does.
struct SweepVisitor final : btBroadphaseAabbCallback {
    const btConvexShape& shape;
    const btTransform& from;
    const btTransform& to;
    SweepCallback& cb;
    btVector3 mn, mx;  // the swept bounds
    SweepVisitor(const btConvexShape& s, const btTransform& a, const btTransform& b, SweepCallback& c,
                 const btVector3& sweptMin, const btVector3& sweptMax)
        : shape(s), from(a), to(b), cb(c), mn(sweptMin), mx(sweptMax) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Apart(*object, mn, mx, kSweepApart)) return true;
        if (UprightCapsules(*object)) {
            if (OutOfReach(*object) || SweptCapsule(*object)) return true;
        }
        bt::SweepAgainst(shape, from, to, *object, cb);
        return true;
    }
    // Both this capsule and the other are upright capsules (characters, most often).
    bool UprightCapsules(const btCollisionObject& object) const {
        const btCollisionShape* other = object.getCollisionShape();
        if (other->getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
            shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
            return false;
        if (static_cast<const btCapsuleShape*>(other)->getUpAxis() != 1 ||
            static_cast<const btCapsuleShape&>(shape).getUpAxis() != 1)
            return false;
        return object.getWorldTransform().getBasis().getColumn(1).y() >= btScalar(0.99999) &&
               from.getBasis().getColumn(1).y() >= btScalar(0.99999);
    }
    // Two upright capsules meet where the moving centre reaches the capsule around the other's axis
    // lengthened by this one's and as thick as both: an exact ray cast. Starting in touch is left to
    // Bullet (returns false), which reports how it lies.
    bool SweptCapsule(const btCollisionObject& object) const {
        const auto& a = static_cast<const btCapsuleShape&>(shape);
        const auto& b = static_cast<const btCapsuleShape&>(*object.getCollisionShape());
        const Vector3 o = bt::FromBt(from.getOrigin());
        const Vector3 delta = bt::FromBt(to.getOrigin()) - o;
        const float len = delta.magnitude();
        if (len < 1e-7f) return false;
        const Vector3 centre = bt::FromBt(object.getWorldTransform().getOrigin());
        const Vector3 half = Vector3::up() * static_cast<float>(a.getHalfHeight() + b.getHalfHeight());
        const geom::Capsule around{centre - half, centre + half, static_cast<float>(b.getRadius())};
        const float reach = static_cast<float>(a.getRadius() + b.getRadius());
        const float touching = (reach + 1e-3f) * (reach + 1e-3f);
        if ((o - geom::ClosestOnSegment(o, around.a, around.b)).sqrMagnitude() <= touching) return false;
        float t;
        Vector3 point, normal;
        const float radius = static_cast<float>(a.getRadius());
        if (!around.Cast(o, delta / len, radius, len, t, point, normal)) return true;
        const btScalar fraction = t / len;
        if (fraction < cb.m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult hit(&object, nullptr, bt::ToBt(normal), bt::ToBt(point),
                                                    fraction);
            cb.addSingleResult(hit, true);
        }
        return true;
    }
    // Farther sideways from the swept axis than the two radii, the other cannot be met though the
    // bounds overlap: skip the sweep.
    bool OutOfReach(const btCollisionObject& object) const {
        const btTransform& tb = object.getWorldTransform();
        const btScalar reach = static_cast<const btCapsuleShape&>(shape).getRadius() +
                               static_cast<const btCapsuleShape*>(object.getCollisionShape())->getRadius() +
                               btScalar(0.01);
        // The distance in the ground plane from the other axis to the swept one.
        const btVector3& p = tb.getOrigin();
        btScalar ax = from.getOrigin().x(), az = from.getOrigin().z();
        btScalar dx = to.getOrigin().x() - ax, dz = to.getOrigin().z() - az;
        btScalar px = p.x() - ax, pz = p.z() - az;
        btScalar len2 = dx * dx + dz * dz;
        btScalar u =
            len2 > 0 ? std::clamp((px * dx + pz * dz) / len2, btScalar(0), btScalar(1)) : btScalar(0);
        btScalar ex = px - u * dx, ez = pz - u * dz;
        return ex * ex + ez * ez > reach * reach;
    }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    struct Push {
        const btCollisionObject* other;
        btVector3 dir;
        btScalar depth;
    };
    std::vector<Push> pushes;  // the deepest per object
    btVector3 mn, mx;          // the capsule's bounds where it is tested
    explicit PenetrationCallback(const btCollisionObject* s) : self(s) {
        BoundsOf(*s->getCollisionShape(), s->getWorldTransform(), mn, mx);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Blocks(object, self) && !Apart(*object, mn, mx, kPushApart);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        btScalar depth = -cp.getDistance();
        if (depth <= btScalar(1e-4)) return 0;
        // The normal on B points from B towards A.
        bool selfIsA = a->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
        btVector3 dir = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        for (Push& p : pushes)
            if (p.other == other) {
                if (depth > p.depth) p = {other, dir, depth};
                return 0;
            }
        pushes.push_back({other, dir, depth});
        return 0;
    }
};

// What one Move can meet: the broadphase entries whose boxes meet the reach of the whole move,
// gathered by one walk of the broadphase, in its order. A query within that reach looks at these
// alone and sees exactly what a walk of its own would, in the same order; one beyond it (a long
// push out of an overlap) walks the broadphase itself. Each move makes some five queries.
struct Neighbours {
    bool valid = false;
    btDbvtVolume reach;
    std::vector<btBroadphaseProxy*> proxies;

    void Gather(btBroadphaseInterface& broadphase, const btVector3& mn, const btVector3& mx) {
        struct Collect final : btBroadphaseAabbCallback {
            std::vector<btBroadphaseProxy*>& out;
            explicit Collect(std::vector<btBroadphaseProxy*>& o) : out(o) {}
            bool process(const btBroadphaseProxy* proxy) override {
                out.push_back(const_cast<btBroadphaseProxy*>(proxy));
                return true;
            }
        } collect(proxies);
        proxies.clear();
        reach = btDbvtVolume::FromMM(mn, mx);
        broadphase.aabbTest(mn, mx, collect);
        valid = true;
    }
    // Calls visit(proxy) for every entry whose box meets mn..mx, as the broadphase's aabbTest does.
    template <class F>
    void ForEachIn(btBroadphaseInterface& broadphase, const btVector3& mn, const btVector3& mx,
                   F&& visit) const {
        const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
        if (valid && reach.Contain(box)) {
            for (btBroadphaseProxy* p : proxies)
                if (Intersect(static_cast<const btDbvtProxy*>(p)->leaf->volume, box)) visit(p);
            return;
        }
        struct Each final : btBroadphaseAabbCallback {
            F& f;
            explicit Each(F& v) : f(v) {}
            bool process(const btBroadphaseProxy* proxy) override {
                f(const_cast<btBroadphaseProxy*>(proxy));
                return true;
            }
        } each(visit);
        broadphase.aabbTest(mn, mx, each);
    }
};
// One move at a time: Move calls nothing that moves another.
thread_local Neighbours neighbours;

void CheckAtLeastZero(float value, const char* what) {
    if (std::isfinite(value) && value >= 0) return;
    std::ostringstream s;
    s << what << " must be a number of at least 0, got " << value;
    throw FieldError(s.str());
}
}  // namespace

void CharacterController::SetRadius(float value) {
    CheckSize(value, "radius");
    radius_ = value;
    ShapeChanged();
}

void CharacterController::SetHeight(float value) {
    CheckSize(value, "height");
    height_ = value;
    ShapeChanged();
}

void CharacterController::SetStepOffset(float value) {
    CheckAtLeastZero(value, "stepOffset");
    stepOffset_ = value;
}

void CharacterController::SetSlopeLimit(float value) {
    if (!(value >= 0 && value <= 180)) {
        std::ostringstream s;
        s << "slopeLimit must be between 0 and 180 degrees, got " << value;
        throw FieldError(s.str());
    }
    slopeLimit_ = value;
}

void CharacterController::SetSkinWidth(float value) {
    CheckAtLeastZero(value, "skinWidth");
    skinWidth_ = value;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Property("radius", &CharacterController::radius, &CharacterController::SetRadius)
        .Property("height", &CharacterController::height, &CharacterController::SetHeight)
        .Property("stepOffset", &CharacterController::stepOffset, &CharacterController::SetStepOffset)
        .Property("slopeLimit", &CharacterController::slopeLimit, &CharacterController::SetSlopeLimit)
        .Property("skinWidth", &CharacterController::skinWidth, &CharacterController::SetSkinWidth)
        .Method("isGrounded", &CharacterController::isGrounded);
}

geom::Capsule CharacterController::WorldCapsule(const Pose& pose) const {
    Vector3 s = geom::Abs(pose.scale);
    float r = radius_ * std::max(s.x, s.z);
    float half = std::max(0.0f, height_ * s.y * 0.5f - r);
    return {pose.position - Vector3::up() * half, pose.position + Vector3::up() * half, r};
}

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(Vector3 scale, bool) const {
    geom::Capsule c = WorldCapsule({Vector3::zero(), Quaternion::identity(), scale});
    return std::make_unique<btCapsuleShape>(c.r, (c.b - c.a).magnitude());
}

// ---------------------------------------------------------------- moving

float CharacterController::Sweep(const btConvexShape& shape, Vector3 from, Vector3 delta, Vector3& normal,
                                 Vector3* point) const {
    if (delta.sqrMagnitude() < 1e-14f) return 1;
    btTransform a(btQuaternion::getIdentity(), bt::ToBt(from));
    btTransform b(btQuaternion::getIdentity(), bt::ToBt(from + delta));
    SweepCallback cb(object_.get(), bt::ToBt(delta));
    btVector3 mn, mx, mn2, mx2;
    BoundsOf(shape, a, mn, mx);
    BoundsOf(shape, b, mn2, mx2);
    mn.setMin(mn2);
    mx.setMax(mx2);
    SweepVisitor visit(shape, a, b, cb, mn, mx);
    neighbours.ForEachIn(*physics_->broadphase_, mn, mx, [&](btBroadphaseProxy* p) { visit.process(p); });
    if (!cb.hasHit()) return 1;
    normal = geom::UnitOr(bt::FromBt(cb.normal), Vector3::up());
    if (point) *point = bt::FromBt(cb.point);
    return cb.m_closestHitFraction;
}

Vector3 CharacterController::SurfaceBelow(Vector3 contact, Vector3 center, Vector3 fallback) const {
    // The capsule's rounded bottom meets a step's edge at a slant; the ground's own slope is what
    // a ray straight down finds just inside the contact.
    Vector3 inward = geom::UnitOr(Vector3{center.x - contact.x, 0, center.z - contact.z}, Vector3::zero());
    Vector3 from = contact + inward * 1e-3f + Vector3::up() * 0.05f;
    RaycastHit hit;
    const size_t inserts = physics_->insertsSinceOptimize_;
    const bool struck = physics_->Raycast(from, Vector3::down(), hit, 0.1f);
    // The query may have rebalanced the broadphase after a level's load: its order is new.
    if (physics_->insertsSinceOptimize_ < inserts) neighbours.valid = false;
    if (struck && hit.collider != this) return hit.normal;
    return fallback;
}

bool CharacterController::Advance(const btConvexShape& shape, Vector3& center, Vector3 delta,
                                  Vector3& normal) const {
    float len = delta.magnitude();
    if (len < 1e-7f) return false;
    float f = Sweep(shape, center, delta, normal);
    if (f >= 1) {
        center += delta;
        return false;
    }
    float travel = std::max(0.0f, f * len - skinWidth_);
    center += delta * (travel / len);
    return true;
}

void CharacterController::Recover(Vector3& center) {
    for (int i = 0; i < kMaxRecoveries; ++i) {
        object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));
        PenetrationCallback cb(object_.get());
        // Bullet's contactTest, over the move's neighbours.
        neighbours.ForEachIn(*physics_->broadphase_, cb.mn, cb.mx, [&](btBroadphaseProxy* p) {
            auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
            if (other != object_.get() && cb.needsCollision(other->getBroadphaseHandle()))
                physics_->dynamics_->contactPairTest(object_.get(), other, cb);
        });
        if (cb.pushes.empty()) return;
        btVector3 push(0, 0, 0);
        for (const auto& p : cb.pushes) push += p.dir * (p.depth + skinWidth_ * 0.5f);
        center += bt::FromBt(push);
    }
}

Vector3 CharacterController::Slide(const btConvexShape& shape, Vector3 center, Vector3 delta,
                                   int& flags) const {
    float walkable = std::cos(slopeLimit_ * Mathf::Deg2Rad);
    Vector3 remaining = delta;
    for (int i = 0; i < kMaxSlides && remaining.sqrMagnitude() > 1e-12f; ++i) {
        Vector3 before = center, n;
        if (!Advance(shape, center, remaining, n)) break;
        remaining -= center - before;
        if (n.y < walkable) {
            // A wall (or a slope too steep to climb): slide along it sideways only.
            flags |= n.y < -0.7f ? CollisionFlags::Above : CollisionFlags::Sides;
            n = geom::UnitOr({n.x, 0, n.z}, n);
        }
        remaining -= n * Vector3::Dot(remaining, n);
        if (Vector3::Dot(remaining, delta) <= 0) break;  // never turn back against the wish
    }
    return center;
}

int CharacterController::Move(Vector3 motion) {
    if (!physics_) {
        log().Warning("CharacterController.Move on " + path() + " while it is not active");
        return CollisionFlags::None;
    }
    physics_->SyncAll();
    if (outside_ || !WithinWorld(pose().position + motion)) {
        log().Error("CharacterController.Move on " + path() +
                    ": outside the world (past 1000000); not moved");
        return CollisionFlags::None;
    }
    const uint64_t synced = world().transformStamp();
    // The synced collider's own capsule is the one to sweep; a fresh one only if it is missing.
    std::unique_ptr<btCollisionShape> owned;
    if (!shape_ || shapeDirty_ || shapeScale_ != pose().scale) owned = MakeShape(pose().scale, false);
    const auto& shape = static_cast<const btConvexShape&>(owned ? *owned : *shape_);
    const Vector3 start = pose().position;
    {
        // Everything the move's queries can reach: lifts, walks and drops by the motion, the step
        // and the skin.
        btVector3 mn, mx;
        BoundsOf(shape, btTransform(btQuaternion::getIdentity(), bt::ToBt(start)), mn, mx);
        const btScalar grow = motion.magnitude() + 2 * stepOffset_ + 4 * skinWidth_ + btScalar(0.05);
        const btVector3 e(grow, grow, grow);
        neighbours.Gather(*physics_->broadphase_, mn - e, mx + e);
    }
    struct Forget {
        ~Forget() { neighbours.valid = false; }
    } forget;
    Vector3 center = start;
    Recover(center);
    const Vector3 recovered = center;

    const float walkable = std::cos(slopeLimit_ * Mathf::Deg2Rad);
    const Vector3 horizontal{motion.x, 0, motion.z};
    const float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
    const bool walking = horizontal.sqrMagnitude() > 1e-12f;
    const float snap = grounded_ && up == 0 ? stepOffset_ : 0.0f;  // follow the ground down stairs and slopes

    // Lift by the step height, walk, then come back down: what is low enough is stepped onto.
    auto run = [&](float step, int& flags, Vector3& groundNormal, Vector3& groundPoint) {
        Vector3 c = recovered, n;
        float lift = up + step;
        float lifted = 0;
        if (lift > 0) {
            float y0 = c.y;
            if (Advance(shape, c, Vector3::up() * lift, n) && c.y - y0 < up) flags |= CollisionFlags::Above;
            lifted = c.y - y0;
        }
        if (walking) c = Slide(shape, c, horizontal, flags);
        float drop = std::max(0.0f, lifted - up) + down;
        float probe = drop + snap + 2 * skinWidth_;
        Vector3 contact;
        float f = Sweep(shape, c, Vector3::down() * probe, n, &contact);
        if (f < 1) {
            float gap = f * probe;
            float travel = std::min(std::max(0.0f, gap - skinWidth_), drop + snap);
            c.y -= travel;
            if (gap - travel <= 2 * skinWidth_ && n.y > 0) {
                flags |= CollisionFlags::Below;
                groundNormal = SurfaceBelow(contact, c, n);
                groundPoint = contact;
            } else if (n.y <= 0) {
                flags |= CollisionFlags::Sides;
            }
        } else {
            c.y -= drop;
        }
        return c;
    };

    int flags = CollisionFlags::None;
    Vector3 ground = Vector3::up(), groundPoint;
    Vector3 end = run(walking ? stepOffset_ : 0.0f, flags, ground, groundPoint);
    // A step is what the feet can reach with stepOffset and stand on; a higher ledge caught by the
    // rounded bottom, or a slope too steep to walk, is not climbed.
    float feet = recovered.y - (worldCapsule().b.y - worldCapsule().a.y) * 0.5f - worldCapsule().r;
    if (walking && stepOffset_ > 0 && (flags & CollisionFlags::Below) && end.y > recovered.y + 1e-4f &&
        (ground.y < walkable || groundPoint.y > feet + stepOffset_ + skinWidth_)) {
        flags = CollisionFlags::None;
        end = run(0, flags, ground, groundPoint);
    }

    Vector3 moved = end - start;
    transform().SetPosition(transform().position() + moved);
    physics_->Sync(*this, false);
    // Only this capsule moved since everything was in sync, and it is synced again: the next query
    // need not look over every collider for what moved (with many movers that look is most of it).
    if (physics_->syncedStamp_ == synced && world().transformStamp() == synced + 1 &&
        gameObject().children().empty() && OnlyColliderOfItsObject())
        physics_->syncedStamp_ = synced + 1;
    double dt = time().deltaTime;
    velocity_ = dt > 0 ? moved / static_cast<float>(dt) : Vector3::zero();
    flags_ = flags;
    grounded_ = (flags & CollisionFlags::Below) != 0;
    return flags;
}

bool CharacterController::OnlyColliderOfItsObject() {
    for (Component* c : gameObject().components())
        if (c != this && c->As<Collider>()) return false;
    return true;
}

bool CharacterController::SimpleMove(Vector3 speed) {
    float dt = static_cast<float>(time().deltaTime);
    float g = physics_ ? physics_->gravity().y : -9.81f;
    if (grounded_ && fallSpeed_ < 0) fallSpeed_ = 0;
    fallSpeed_ += g * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    if (grounded_ && fallSpeed_ < 0) fallSpeed_ = 0;
    return grounded_;
}

}  // namespace ss
