#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

class btCollisionObject;
class btCollisionShape;

namespace ss {

class Physics;
class Rigidbody;

// Where a cast met a shape.
struct ShapeHit {
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

// A shape in the physics world, on its object's layer (GameObject::layer). It takes part while it
// is enabled and its object is active: it registers with the Physics service in OnEnable and
// leaves in OnDisable / OnDestroy. It follows its transform, position, rotation and scale; a move
// is picked up before the next query or step (through Transform::changeStamp()).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // A disabled collider is out of every query and contact.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of stopping bodies; casts skip
    // triggers unless asked to hit them.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // The shape's centre in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);

    // The body that moves this collider: a Rigidbody on this object or the nearest one above it.
    Rigidbody* attachedRigidbody() const;
    // Level geometry: no non-kinematic body moves it. Navigation bakes from these.
    virtual bool IsStatic() const;
    // In the physics world now.
    bool registered() const { return physics_ != nullptr; }

    // The shape as world-space triangles, counter-clockwise seen from outside (box: 12, mesh: its
    // own, sphere and capsule: a coarse hull). Indices are into `verts` as extended.
    void AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const;
    // The nearest point of the shape; `position` itself when it lies inside.
    Vector3 ClosestPoint(Vector3 position) const;
    // World-space bounds.
    void GetBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Collider>& t);

protected:
    // The collider's frame in the world: the object's rotation at its scaled centre, and its scale.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    Pose CurrentPose() const;
    const Pose& pose() const { return pose_; }

    // ---- each shape provides these, in world space, for the pose given or the synced pose_.
    // Recomputes the world-space dimensions from pose_.
    virtual void Refresh() = 0;
    // The Bullet shape at this scale (rigid bodies ask for a convex one).
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale, bool convex) const = 0;
    virtual void WorldAabb(Vector3& min, Vector3& max) const = 0;
    virtual bool CastRay(Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) const = 0;
    virtual bool CastSphere(Vector3 origin, Vector3 dir, float radius, float maxDistance,
                            ShapeHit& hit) const = 0;
    virtual Vector3 Closest(Vector3 p) const = 0;
    virtual bool Overlaps(Vector3 c, float r) const;
    virtual void Triangulate(const Pose& pose, std::vector<Vector3>& verts, std::vector<int>& tris) const = 0;
    // False while the collider cannot work (a mesh collider without its mesh).
    virtual bool Usable() const { return true; }
    // Keeps its shape upright whatever the object's rotation (character controllers).
    virtual bool Upright() const { return false; }

    // Setters call this when the shape changed: the physics world takes the new one at once.
    void ShapeChanged();
    // Leaves the physics world without touching other objects (called from destructors, when the
    // world is being torn down).
    void DetachFromPhysics();
    // Brings pose_ and the world-space dimensions up to date (for use outside the physics world).
    void EnsurePose() const;
    static void CheckSize(float value, const char* what);
    // Joins or leaves the physics world as enabled, activity and usability say.
    void UpdateRegistration();

private:
    friend class Physics;
    friend class Rigidbody;
    friend class CharacterController;

    bool enabled_ = true;
    bool isTrigger_ = false;
    Vector3 center_;
    bool hooked_ = false;  // between OnEnable and OnDisable

    // Kept by the Physics service while registered.
    Physics* physics_ = nullptr;
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> twin_;  // a static collider's in the debris world
    bool twinIn_ = false;
    Vector3 shapeScale_;
    bool shapeDirty_ = true;
    Pose pose_;
    Vector3 aabbMin_, aabbMax_;
    uint64_t syncedStamp_ = 0;
    uint64_t changedAt_ = 0;  // the physics' change count when it last moved, reshaped or joined
    uint64_t serial_ = 0;     // registration order; a re-registered collider is a new one to triggers
    size_t index_ = 0;
    int group_ = 0;
    Ref<Rigidbody> body_;      // the registered body carrying it
    Vector3 carriedPosition_;  // where the body's shape holds it, in the body's frame
    Quaternion carriedRotation_;
    bool reportedUnusable_ = false;
    bool outside_ = false;  // its pose is past the world's limit: kept out of Bullet until it returns
};

}  // namespace ss
