#pragma once
#include <optional>

#include "engine/core/math.h"

namespace ss {

class GameObject;
class Weapon;
class World;

// The damage a second a weapon deals to a soldier `range` metres away, as the built-in player
// aims: at the head or at the body, whichever pays more for the weapon's spread. Each pellet
// strays evenly up to `spread` degrees in yaw and in pitch, so it lands on a box when both strays
// fall inside the box's angular size; a head hit does 100, and no pull is worth more than the
// soldier's health (a head hit kills, as two body hits of a heavy gun do). A magazine's shots
// are spread over its emptying and its reload. Out of range, a knife, a thrown or launched
// weapon: 0 (the player does not aim shells).
float WeaponWorth(const Weapon& weapon, float range);

// The weapon pick-up a dead enemy leaves: the built-in player walks over it when the weapon on
// offer is worth clearly more (WeaponWorth at the fight's range) than the one in hand, the walk
// to it is short, and it is safe to go (no enemy near, at most one enemy seeing the player).
// Once on it, the pick-up hands the weapon over as it does to anyone.
class AutoplayPickup {
public:
    explicit AutoplayPickup(World& world) : world_(world) {}

    // Where to walk for a better weapon lying about, or nothing. `held` is the weapon in hand
    // (null while switching), `nearestEnemy` the flat distance to the nearest living enemy and
    // `watchers` how many enemies see the player.
    std::optional<Vector3> Spot(const GameObject& player, const Weapon* held, float nearestEnemy,
                                int watchers);
    // Steers the stick round a pick-up that offers a worse weapon than the one in hand: walking
    // into it would swap the gun. Not for ever: after a few seconds of steering round the same
    // one (a key or a marker may lie on it) it walks on.
    void Steer(GameObject& player, const Weapon* held);
    // Forgets pick-ups it gave up on: before a level.
    void Reset();

    // The weapon the level's pick-up offers while it lies there, by the player's weapon objects.
    const Weapon* Offered(const GameObject& player, Vector3* at = nullptr) const;

private:
    World& world_;
    // A pick-up it walked to and could not reach: left alone until it lies somewhere else.
    bool givenUp_ = false;
    Vector3 givenUpAt_;
    Vector3 chasing_;
    double chaseSince_ = -1;
    double lastAsked_ = -1;
    // The worse pick-up being steered round, and for how long.
    Vector3 avoiding_;
    double avoidedFor_ = 0;
};

}  // namespace ss
