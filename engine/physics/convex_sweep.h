#pragma once
// Bullet's convex sweep against one object, with its answers for a capsule against a box kept.
#include "engine/physics/bullet.h"

namespace ss::bt {

// As btCollisionWorld::objectQuerySingle(shape, from, to, object, ...) with no allowed
// penetration. Bullet's answer for a capsule swept against a box depends on nothing but the two
// shapes, the three poses and the fraction it must beat, and a capsule standing on the floor asks
// the same one every frame: the last answers are kept and given again, exactly as Bullet gave them,
// when the same question comes again.
void SweepAgainst(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& cb);

}  // namespace ss::bt
