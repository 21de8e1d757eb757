#include "app/autoplay_strafe.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/player_damage_handler.h"
#include "framework/fps/projectile.h"
#include "framework/fps/weapon_handler.h"

namespace ss {
namespace {

// Hit within this long, by an enemy that sees it, the player is under fire.
constexpr double kUnderFireSeconds = 2;
// How long each side step lasts before the turn: uneven, so the steps do not beat in time.
constexpr double kStepSeconds[] = {0.9, 1.4, 0.7, 1.2};
// How far ahead a step is checked (a third of a second of walking, more than the body's radius),
// and how far from where the strafing began the steps may carry the body.
constexpr float kLookAhead = 1.5f;
constexpr float kLeash = 2.5f;
constexpr float kBodyRadius = 0.4f;
constexpr float kFeetBelowBody = 0.9f;  // the player's position is its body's centre

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

double StepSeconds(int turn) {
    constexpr int n = sizeof(kStepSeconds) / sizeof(kStepSeconds[0]);
    return kStepSeconds[((turn % n) + n) % n];
}

}  // namespace

const Projectile* LiveGrenadeNear(World& world, Vector3 at) {
    const Projectile* found = nullptr;
    world.ForEachOfType<Projectile>([&](Projectile& p) {
        if (p.fuse > 0 && Vector3::Distance(Flat(p.transform().position()), Flat(at)) <= kGrenadeBlastReach)
            found = &p;
        return found == nullptr;
    });
    return found;
}

Vector2 StickFor(Vector3 dir, const GameObject& body) {
    float yaw = body.transform().eulerAngles().y * Mathf::Deg2Rad;
    Vector3 forward{std::sin(yaw), 0, std::cos(yaw)};
    Vector3 right{std::cos(yaw), 0, -std::sin(yaw)};
    return {Vector3::Dot(dir, right), Vector3::Dot(dir, forward)};
}

bool AutoplayStrafe::UnderFire(const GameObject& player, int watchers) {
    auto* body = player.GetComponent<PlayerDamageHandler>();
    if (!body) return false;
    const double now = world_.time().unscaledTime;
    if (health_ >= 0 && body->health < health_) lastHit_ = now;
    health_ = body->health;
    return watchers >= 1 && now - lastHit_ <= kUnderFireSeconds;
}

bool AutoplayStrafe::Clear(const GameObject& player, const Vector3& dir) const {
    const Vector3 centre = player.transform().position();
    const Vector3 feet = centre - Vector3{0, kFeetBelowBody, 0};
    const Vector3 ahead = feet + dir * kLookAhead;
    // On the mesh, and reached straight along it: no edge or gap between.
    auto* nav = world_.GetService<Navigation>();
    Vector3 spot;
    if (!nav || !nav->SamplePosition(ahead, 0.5f, spot)) return false;
    if (Vector3::Distance(Flat(spot), Flat(ahead)) > 0.25f || std::abs(spot.y - feet.y) > 0.6f) return false;
    std::vector<Vector3> corners;
    if (!nav->CalculatePath(feet, spot, corners) || corners.empty()) return false;
    float length = 0;
    Vector3 from = feet;
    for (const Vector3& c : corners) {
        length += Vector3::Distance(Flat(from), Flat(c));
        from = c;
    }
    if (Vector3::Distance(Flat(from), Flat(spot)) > 0.25f || length > kLookAhead * 1.2f) return false;
    // No wall, crate or body in the way.
    auto* hands = player.GetComponent<WeaponHandler>();
    const int mask = hands ? hands->shotMask() : ~(1 << player.layer);
    RaycastHit hit;
    if (Physics::Of(world_).SphereCast(centre, kBodyRadius * 0.9f, dir, hit, kLookAhead, mask)) return false;
    // Out of every live grenade's blast.
    return LiveGrenadeNear(world_, spot) == nullptr;
}

// Clear, and seen there by no more enemies than now.
bool AutoplayStrafe::Open(const GameObject& player, const Vector3& dir, int watchers,
                          const SeenBy& seenBy) const {
    if (!Clear(player, dir)) return false;
    const Vector3 feet = player.transform().position() - Vector3{0, kFeetBelowBody, 0};
    return !seenBy || seenBy(feet + dir * kLookAhead) <= watchers;
}

bool AutoplayStrafe::Drive(GameObject& player, const Vector3& enemy, int watchers, bool free,
                           const SeenBy& seenBy) {
    const double now = world_.time().unscaledTime;
    const bool underFire = UnderFire(player, watchers);
    const Vector3 here = player.transform().position();
    Vector3 toEnemy = Flat(enemy - here);
    if (!free || !underFire || toEnemy.magnitude() < 1e-3f) {
        anchored_ = false;
        return false;
    }
    if (!anchored_) {
        anchored_ = true;
        anchor_ = here;
        nextTurn_ = now + StepSeconds(turns_);
    }
    auto turn = [&] {
        side_ = -side_;
        nextTurn_ = now + StepSeconds(++turns_);
    };
    toEnemy = toEnemy.normalized();
    const Vector3 right{toEnemy.z, 0, -toEnemy.x};
    if (now >= nextTurn_) turn();
    // Back towards where it began once the steps have carried it far enough.
    const Vector3 off = Flat(here - anchor_);
    if (off.magnitude() > kLeash && Vector3::Dot(off, right * static_cast<float>(side_)) > 0) turn();
    if (!Open(player, right * static_cast<float>(side_), watchers, seenBy)) {
        turn();
        if (!Open(player, right * static_cast<float>(side_), watchers, seenBy)) return false;
    }
    world_.Service<FpsInputState>().move = StickFor(right * static_cast<float>(side_), player);
    return true;
}

void AutoplayStrafe::Reset() {
    side_ = 1;
    turns_ = 0;
    nextTurn_ = -1;
    anchored_ = false;
    health_ = -1;
    lastHit_ = -1e9;
}

}  // namespace ss
