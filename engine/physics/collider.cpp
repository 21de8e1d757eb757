/*
 * Decides when a collider is in the physics world and answers geometry queries about it. The
 * component events and SetEnabled just set a flag and call UpdateRegistration, which compares what
 * is wanted with physics_ and joins or leaves on a difference. ClosestPoint and GetBounds call
 * EnsurePose first, so the shape's virtual methods work on current world-space dimensions.
 */
#include "engine/physics/collider.h"

#include <cmath>
#include <sstream>

#include "engine/core/world.h"
#include "engine/physics/bullet.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace ss {

Collider::Collider() = default;

Collider::~Collider() {
    // The derived shape is already destroyed here, so its virtual methods can no longer be
    // reached.
    DetachFromPhysics();
}

void Collider::DetachFromPhysics() {
    if (physics_) physics_->Unregister(*this, /*teardown=*/true);
}

void Collider::SetEnabled(bool value) {
    enabled_ = value;
    UpdateRegistration();
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (Physics* p = physics_) {
        // A collider that changes kind starts its contacts over.
        p->Unregister(*this, false);
        p->Register(*this);
    }
}

void Collider::SetCenter(Vector3 value) {
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Set even while unregistered, when no sync runs to take up the change.
    shapeDirty_ = true;
    if (physics_) {
        physics_->Sync(*this, true);
        if (Rigidbody* rb = body_.Get()) rb->MarkShapeDirty();
    }
}

void Collider::UpdateRegistration() {
    bool want = hooked_ && enabled_;
    if (want && !Usable()) {
        if (!reportedUnusable_) {
            reportedUnusable_ = true;
            log().ContentError(path(), typeName() + " cannot work: it has no mesh");
        }
        // Also makes a registered collider that has become unusable leave through the branch
        // below.
        want = false;
    }
    if (want && !physics_) {
        if (Physics* p = world().GetService<Physics>()) p->Register(*this);
    } else if (!want && physics_) {
        physics_->Unregister(*this, false);
    }
}

void Collider::OnEnable() {
    hooked_ = true;
    UpdateRegistration();
}

void Collider::OnDisable() {
    hooked_ = false;
    UpdateRegistration();
}

void Collider::OnDestroy() {
    // Harmless after OnDisable: with physics_ already null, UpdateRegistration does nothing.
    hooked_ = false;
    UpdateRegistration();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::IsStatic() const {
    Rigidbody* rb = attachedRigidbody();
    return !rb || rb->isKinematic();
}

Collider::Pose Collider::CurrentPose() const {
    const Transform& t = transform();
    // An upright shape drops the object's rotation, but its centre still goes through the full
    // transform, so an off-centre one swings as the object turns.
    return {t.TransformPoint(center_), Upright() ? Quaternion::identity() : t.rotation(), t.lossyScale()};
}

void Collider::EnsurePose() const {
    auto* self = const_cast<Collider*>(this);
    if (physics_) {
        physics_->SyncForRead(*self);
    } else {
        // Refresh derives the dimensions from pose_, so the pose has to be stored first.
        self->pose_ = CurrentPose();
        self->Refresh();
    }
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    Triangulate(CurrentPose(), verts, tris);
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    EnsurePose();
    return Closest(position);
}

void Collider::GetBounds(Vector3& min, Vector3& max) const {
    EnsurePose();
    WorldAabb(min, max);
}

bool Collider::Overlaps(Vector3 c, float r) const {
    // Uses the dimensions as they stand, without EnsurePose, so the caller must have synced them.
    // A centre inside the shape gives distance 0, as Closest returns the point itself.
    float reach = r + geom::TouchSlop(r);
    return (Closest(c) - c).sqrMagnitude() <= reach * reach;
}

void Collider::CheckSize(float value, const char* what) {
    // Zero passes; NaN and infinity fail isfinite and throw like negatives.
    if (std::isfinite(value) && value >= 0) return;
    std::ostringstream s;
    s << what << " must be a number of at least 0, got " << value;
    throw FieldError(s.str());
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Property("enabled", &Collider::enabled, &Collider::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("center", &Collider::center, &Collider::SetCenter);
}

}  // namespace ss
