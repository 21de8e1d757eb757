#pragma once
// Bullet, and conversions between its types and ours. Only the physics sources include this.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace ss::bt {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet object stands for (its user index); queries look at colliders only.
enum ObjectKind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

// Broadphase groups: what the simulation lets touch what. Queries ignore groups.
enum Group : int {
    kStaticGroup = 1 << 6,     // colliders without a body: bodies bounce off them
    kBodyGroup = 1 << 7,       // rigid bodies
    kCharacterGroup = 1 << 8,  // character controllers: bodies bounce off them
    kPassiveGroup = 1 << 9,    // triggers and colliders carried by a body: queries and triggers only
    kDebrisGroup = 1 << 10,    // debris bodies: they bounce off static colliders and nothing else
};

}  // namespace ss::bt
