#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace ss {

class Physics;
class Collider;

// How AddForce applies its vector.
enum class ForceMode {
    Force,           // newtons, over the next fixed step
    Acceleration,    // metres per second squared, over the next fixed step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};
std::vector<std::string_view> EnumNames(ForceMode);

// Puts its object under the simulation: the colliders on this object and below it (down to another
// body) make its shape, and each fixed step the body's pose is written to the object. A kinematic
// body is moved by its object instead and pushes others. Moving the object of a non-kinematic body
// teleports the body there. The body turns about its object's origin.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float value);  // throws FieldError unless above 0
    // Linear and angular drag: the share of speed lost per second is about 1 - exp(-drag).
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);

    Vector3 velocity() const;
    void SetVelocity(Vector3 value);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 value);

    // Kinematic bodies ignore forces.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` of `explosionForce` at the centre, falling off linearly to
    // nothing at `explosionRadius` (measured to the body's position); nothing beyond the radius. A
    // radius of 0 pushes with the full force at any distance. `upwardsModifier` lowers the apparent
    // centre by that much, so the push also lifts.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Debris is scenery in motion (the pieces of a shattered mesh): it bounces off static colliders
    // and nothing else. No other body or character meets it, and its colliders are out of every
    // cast, overlap test, character sweep and trigger, so it cannot change the game. It grips what
    // it lands on harder than other bodies do, and sleeps as soon as it comes to rest (slow for a
    // few steps and not pressed into what it lies on).
    bool debris() const { return debris_; }
    void SetDebris(bool value);

    bool IsSleeping() const;
    void WakeUp();
    // In the physics world now (its object is active).
    bool registered() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class Physics;
    friend class Collider;
    void MarkShapeDirty() { shapeDirty_ = true; }
    void Rebuild();
    // Puts the body back into Bullet's world at its object's pose, with its settings.
    void RebuildPose();
    void ApplySettings();
    void PrepareForStep();
    void WriteBack();
    void UpdateRegistration(bool want);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool debris_ = false;
    int restingSteps_ = 0;
    bool sunk_ = false;  // debris: a contact of the last step lay deeper than resting allows

    Physics* physics_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<std::unique_ptr<btCollisionShape>> parts_;
    std::unique_ptr<btRigidBody> body_;
    btDiscreteDynamicsWorld* inWorld_ = nullptr;  // the Bullet world holding it
    bool outside_ = false;  // past the world's limit: out of Bullet's world until it returns
    bool shapeDirty_ = true;
    bool reenter_ = false;  // to leave and enter Bullet's world again, shape as it is
    Vector3 builtScale_;
    // A collider of the shape as it was built: scale and pose in the body's frame.
    struct Carried {
        Collider* collider;
        Vector3 scale, position;
        Quaternion rotation;
    };
    std::vector<Carried> built_;
    uint64_t writtenStamp_ = 0;
};

}  // namespace ss
