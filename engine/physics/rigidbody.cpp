#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/core/world.h"
#include "engine/physics/bullet.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace ss {

namespace {
// Velocities, forces and torques past the world's limit would carry a body out of it (or to
// infinity) within a step; they are refused with an error instead of reaching Bullet.
bool Accept(Component& c, const Vector3& v, const char* what) {
    if (WithinWorld(v)) return true;
    c.world().log().Error(c.gameObject().path() + ": Rigidbody " + what +
                          " is not finite or past 1000000; ignored");
    return false;
}
}  // namespace

std::vector<std::string_view> EnumNames(ForceMode) {
    return {"Force", "Acceleration", "Impulse", "VelocityChange"};
}

namespace {
// Debris at rest: slower than this for this many steps in a row.
constexpr float kDebrisRestSpeed = 0.3f;  // metres per second
constexpr float kDebrisRestSpin = 1.0f;   // radians per second
constexpr int kDebrisRestSteps = 3;
constexpr btScalar kFriction = 0.5f;  // Bullet's own
constexpr btScalar kDebrisFriction = 1.0f;

void CheckNonNegative(float value, const char* what) {
    if (std::isfinite(value) && value >= 0) return;
    std::ostringstream s;
    s << what << " must be a number of at least 0, got " << value;
    throw FieldError(s.str());
}
}  // namespace

Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(bt::kBodyObject);
    body_->setSleepingThresholds(0.05f, 0.05f);
}

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this, /*teardown=*/true);
}

void Rigidbody::SetMass(float value) {
    if (!std::isfinite(value) || value <= 0) {
        std::ostringstream s;
        s << "mass must be above 0, got " << value;
        throw FieldError(s.str());
    }
    mass_ = value;
    ApplySettings();
}

void Rigidbody::SetDrag(float value) {
    CheckNonNegative(value, "drag");
    drag_ = value;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float value) {
    CheckNonNegative(value, "angularDrag");
    angularDrag_ = value;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    // Bullet sorts bodies by kind when they enter its world: re-enter at the next step.
    reenter_ = true;
}

Vector3 Rigidbody::velocity() const {
    return bt::FromBt(body_->getLinearVelocity());
}
void Rigidbody::SetVelocity(Vector3 value) {
    if (isKinematic_ || !Accept(*this, value, "velocity")) return;
    body_->setLinearVelocity(bt::ToBt(value));
    body_->activate(true);
}
Vector3 Rigidbody::angularVelocity() const {
    return bt::FromBt(body_->getAngularVelocity());
}
void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (isKinematic_ || !Accept(*this, value, "angular velocity")) return;
    body_->setAngularVelocity(bt::ToBt(value));
    body_->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_ || !Accept(*this, force, "force")) return;
    btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_ || !Accept(*this, torque, "torque")) return;
    btVector3 t = bt::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(t * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    Vector3 position = transform().position();
    float distance = Vector3::Distance(position, explosionPosition);
    float falloff = 1;
    if (explosionRadius > 0) {
        if (distance > explosionRadius) return;
        falloff = 1 - distance / explosionRadius;
    }
    Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 away = position - from;
    float m = away.magnitude();
    Vector3 dir = m > 1e-6f ? away / m : Vector3::up();
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::SetDebris(bool value) {
    if (debris_ == value) return;
    debris_ = value;
    shapeDirty_ = true;  // joins Bullet's world again in its new group
    if (physics_) physics_->RefreshCarried(*this);
}

bool Rigidbody::IsSleeping() const {
    return !body_->isActive();
}
void Rigidbody::WakeUp() {
    body_->activate(true);
}

void Rigidbody::OnEnable() {
    UpdateRegistration(true);
}
void Rigidbody::OnDisable() {
    UpdateRegistration(false);
}
void Rigidbody::OnDestroy() {
    UpdateRegistration(false);
}

void Rigidbody::UpdateRegistration(bool want) {
    if (want && !physics_) {
        if (Physics* p = world().GetService<Physics>()) p->Register(*this);
    } else if (!want && physics_) {
        physics_->Unregister(*this, false);
    }
}

void Rigidbody::Rebuild() {
    if (physics_) physics_->LeaveWorld(*this);

    const Transform& t = transform();
    Vector3 bodyPos = t.position();
    Quaternion bodyRot = t.rotation();
    Quaternion inv = Quaternion::Inverse(bodyRot);
    // The colliders that make the shape and where each sits in the body's frame.
    thread_local std::vector<Collider*> carriers;  // scratch of one rebuild, memory kept
    thread_local std::vector<Carried> carried;
    carriers.clear();
    gameObject().CollectInChildren(carriers);
    carried.clear();
    for (Collider* c : carriers) {
        if (!c->physics_ || c->isTrigger() || c->body_.Get() != this) continue;
        if (dynamic_cast<CharacterController*>(c)) continue;
        Collider::Pose p = c->CurrentPose();
        carried.push_back({c, p.scale, inv * (p.position - bodyPos), inv * p.rotation});
    }
    carriers.clear();
    // Only the body's kind changed (a dropped gun turning dynamic) and every collider sits exactly
    // as it did: the kept shape is the one a rebuild would make, so it stays. (A collider added,
    // removed or changed since marks the shape dirty; `built_` is only compared, never followed.)
    const bool same = !shapeDirty_ && compound_ && t.lossyScale() == builtScale_ &&
                      std::equal(carried.begin(), carried.end(), built_.begin(), built_.end(),
                                 [](const Carried& a, const Carried& b) {
                                     return a.collider == b.collider &&
                                            std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0 &&
                                            std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
                                            std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0;
                                 });
    reenter_ = false;
    if (same) {
        RebuildPose();
        return;
    }
    // New shapes are made: the body is built anew, as when it was made.
    world().NoteObjectChange();
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    for (const Carried& k : carried) {
        Collider* c = k.collider;
        auto shape = c->MakeShape(k.scale, /*convex=*/true);
        c->carriedPosition_ = k.position;
        c->carriedRotation_ = k.rotation;
        compound->addChildShape(bt::ToBt(c->carriedPosition_, c->carriedRotation_), shape.get());
        parts.push_back(std::move(shape));
    }
    built_.assign(carried.begin(), carried.end());
    // Debris of one shape at its origin collides through that shape: Bullet's compound layer costs
    // more than the piece's own contact. (Other bodies keep the compound their games were played with.)
    const bool single = debris_ && parts.size() == 1 &&
                        compound->getChildTransform(0).getOrigin().length2() < 1e-8f &&
                        Quaternion::Angle(bt::FromBt(compound->getChildTransform(0).getRotation()),
                                          Quaternion::identity()) < 0.01f;
    body_->setCollisionShape(single ? parts.front().get() : compound.get());
    compound_ = std::move(compound);
    parts_ = std::move(parts);
    builtScale_ = t.lossyScale();
    shapeDirty_ = false;
    RebuildPose();
}

void Rigidbody::RebuildPose() {
    const Transform& t = transform();
    btTransform pose = bt::ToBt(t.position(), t.rotation());
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    writtenStamp_ = t.changeStamp();
    ApplySettings();
    if (physics_) {
        physics_->EnterWorld(*this);
        ApplySettings();  // adding sets the world's gravity on every body
    }
}

void Rigidbody::ApplySettings() {
    int flags = body_->getCollisionFlags();
    int bodyFlags = body_->getFlags();
    if (isKinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        // A zero mass also marks the body static; it is kinematic, moved by its object.
        body_->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body_->setCollisionFlags(
            flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(0, 0, 0);
        if (compound_->getNumChildShapes() > 0)
            compound_->calculateLocalInertia(mass_, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass_);  // a body without shape: a half-metre ball
        body_->setMassProps(mass_, inertia);
        if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    body_->updateInertiaTensor();
    btVector3 g = physics_ ? bt::ToBt(physics_->gravity()) : btVector3(0, -9.81f, 0);
    if (useGravity_ && !isKinematic_) {
        body_->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(g);
    } else {
        body_->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    // Bullet's damping is the share of speed lost per second.
    body_->setDamping(1 - std::exp(-drag_), 1 - std::exp(-angularDrag_));
    // A tumbling piece of debris needs no gyroscopic correction; it only costs.
    const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body_->setFlags(debris_ ? body_->getFlags() & ~gyro : body_->getFlags() | gyro);
    // Debris grips what it lands on like rubble (Bullet multiplies the two frictions: 0.5 against a
    // static collider's 0.5) rather than sliding on as on ice, and so comes to rest sooner.
    body_->setFriction(debris_ ? kDebrisFriction : kFriction);
}

void Rigidbody::PrepareForStep() {
    const Transform& t = transform();
    // A moving body nobody moved since it was written (resting debris, a dropped gun) is where
    // Bullet left it, in the world and in shape: nothing to bring over.
    if (!isKinematic_ && inWorld_ && !shapeDirty_ && !reenter_ && !outside_ &&
        t.changeStamp() == writtenStamp_)
        return;
    if (!WithinWorld(t.position())) {
        // Bullet's broadphase cannot hold boxes that far out (or not finite): leave its world.
        if (physics_) physics_->LeaveWorld(*this);
        if (!outside_)
            world().log().Error(gameObject().path() +
                                ": outside the world (past 1000000); left out of physics");
        outside_ = true;
        return;
    }
    outside_ = false;
    if (shapeDirty_ || reenter_ || !inWorld_ || t.lossyScale() != builtScale_) Rebuild();
    btTransform pose = bt::ToBt(t.position(), t.rotation());
    if (isKinematic_) {
        body_->setWorldTransform(pose);  // Bullet derives its velocity from the move
    } else if (t.changeStamp() != writtenStamp_) {
        body_->setWorldTransform(pose);
        body_->setInterpolationWorldTransform(pose);
        body_->activate(true);
        writtenStamp_ = t.changeStamp();
    }
}

void Rigidbody::WriteBack() {
    if (!inWorld_ || isKinematic_ || !body_->isActive()) return;
    const btTransform& w = body_->getWorldTransform();
    if (!WithinWorld(bt::FromBt(w.getOrigin()))) {
        // Flew past the edge: it stops where its object last was, out of Bullet's world until the
        // next step puts it back there.
        physics_->LeaveWorld(*this);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        world().log().Error(gameObject().path() + ": left the world (past 1000000); stopped at its edge");
        return;
    }
    transform().SetPositionAndRotation(bt::FromBt(w.getOrigin()), bt::FromBt(w.getRotation()));
    writtenStamp_ = transform().changeStamp();
    if (debris_) {
        // Debris that has come to rest sleeps at once rather than after Bullet's two seconds: the
        // pieces of a kill live three, and only the eye sees them lie still.
        const btScalar lin = body_->getLinearVelocity().length2(),
                       spin = body_->getAngularVelocity().length2();
        // Slow but still pressed into the floor (landed from a height): the solver has not pushed it
        // out yet, and asleep it would stay there.
        restingSteps_ =
            lin < kDebrisRestSpeed * kDebrisRestSpeed && spin < kDebrisRestSpin * kDebrisRestSpin && !sunk_
                ? restingSteps_ + 1
                : 0;
        sunk_ = false;
        if (restingSteps_ >= kDebrisRestSteps) {
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
            body_->setActivationState(ISLAND_SLEEPING);
            restingSteps_ = 0;
        }
    }
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("debris", &Rigidbody::debris, &Rigidbody::SetDebris)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace ss
