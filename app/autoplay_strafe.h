#pragma once
#include <functional>

#include "engine/core/math.h"

namespace ss {

class GameObject;
class Projectile;
class World;

// How far the built-in player fears a grenade's blast.
constexpr float kGrenadeBlastReach = 6;
// A live grenade (lying or flying, its fuse burning) whose blast reaches `at` (flat distance), or null.
const Projectile* LiveGrenadeNear(World& world, Vector3 at);

// The stick's reading that walks `body` along `dir` (flat, unit length): the stick moves relative
// to where the body faces.
Vector2 StickFor(Vector3 dir, const GameObject& body);

// Side steps of the built-in player while an enemy shoots at it in the open: it walks left and
// right across the line of fire, turning about every second, and keeps its aim (the pilot turns
// it towards the target as before; only the stick is set here). A step is taken only where the
// body stays on the navigation mesh, clear of walls and out of a live grenade's blast; with both
// sides shut it stands.
class AutoplayStrafe {
public:
    explicit AutoplayStrafe(World& world) : world_(world) {}

    // How many enemies would see a player standing with its feet at a spot.
    using SeenBy = std::function<int(const Vector3& feet)>;

    // Call every frame. `enemy` is where the enemy fought stands, `watchers` how many enemies see
    // the player, `free` whether nothing else moves the body this frame (no walk, no cover, no
    // held control). A step never leads where more enemies would see the player. Sets the stick
    // and returns true while it strafes.
    bool Drive(GameObject& player, const Vector3& enemy, int watchers, bool free, const SeenBy& seenBy);
    // Forgets the fight: before a level, or when it is over.
    void Reset();

    // Whether a step from the body along `dir` (flat, unit length) keeps it on the mesh, clear of
    // walls and out of every live grenade's blast.
    bool Clear(const GameObject& player, const Vector3& dir) const;
    // +1 to the right of the line to the enemy, -1 to the left.
    int side() const { return side_; }

private:
    bool UnderFire(const GameObject& player, int watchers);
    bool Open(const GameObject& player, const Vector3& dir, int watchers, const SeenBy& seenBy) const;

    World& world_;
    int side_ = 1;
    int turns_ = 0;
    double nextTurn_ = -1;
    // Where the strafing began: the steps keep near it and do not wander off.
    bool anchored_ = false;
    Vector3 anchor_;
    // The health at the last frame, and when it last went down.
    float health_ = -1;
    double lastHit_ = -1e9;
};

}  // namespace ss
