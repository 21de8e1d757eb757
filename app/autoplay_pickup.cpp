#include "app/autoplay_pickup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/autoplay_strafe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/weapon.h"
#include "framework/fps/weapon_handler.h"
#include "game/player/in_game_weapon_pickup_script.h"
#include "game/player/swtiching_weapons_script.h"

namespace ss {
namespace {

// A soldier as the shots see it: the body hit box (0.7 m by 1.45 m), the head's sphere taken as
// the square of the same area, and the health of a mid-game soldier (20 + 0.15 a level).
constexpr float kBodyWidth = 0.7f, kBodyHeight = 1.45f;
constexpr float kHeadSide = 0.39f;
constexpr float kSoldierHealth = 25;
constexpr float kHeadShotDamage = 100;
// The range the player fights at: it stands to fight within 20 m and closes in from further.
constexpr float kFightRange = 15;
// Worth the walk only when clearly better: a near tie is not worth leaving the fight's spot.
constexpr float kBetterBy = 1.15f;
// Safe to go: no enemy nearer than this, at most one seeing the player, a short walk.
constexpr float kEnemyClear = 10;
constexpr int kMaxWatchers = 1;
constexpr float kMaxWalk = 25;
// A walk to a pick-up that has not reached it in this long is given up.
constexpr double kChaseSeconds = 12;
constexpr float kFeetBelowBody = 0.9f;
// The pick-up's trigger reaches 1.2 m round it and the body's 0.4 m: keep the body's centre this
// far off a worse one, for at most so long.
constexpr float kKeepOff = 2.2f;
constexpr double kSteerSeconds = 4;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// The chance that a pellet straying evenly up to `spread` degrees lands within a box of `size`
// metres, aimed at its centre from `range` metres.
float Across(float size, float spread, float range) {
    if (spread <= 0) return 1;
    float half = std::atan(size / 2 / range) * Mathf::Rad2Deg;
    return std::min(1.0f, half / spread);
}

}  // namespace

float WeaponWorth(const Weapon& weapon, float range) {
    if (weapon.projectile.Get() || weapon.range < range || weapon.fireRate <= 0) return 0;
    const float head = Across(kHeadSide, weapon.spread, range) * Across(kHeadSide, weapon.spread, range);
    const float body = Across(kBodyWidth, weapon.spread, range) * Across(kBodyHeight, weapon.spread, range);
    const float perPellet = std::max(head * std::min(kHeadShotDamage, kSoldierHealth),
                                     body * std::min(weapon.damage, kSoldierHealth));
    const float perPull = std::min(kSoldierHealth, static_cast<float>(weapon.pellets) * perPellet);
    float pulls = weapon.fireRate;
    if (weapon.magazine > 0)
        pulls = static_cast<float>(weapon.magazine) /
                (static_cast<float>(weapon.magazine) / weapon.fireRate + std::max(0.0f, weapon.reloadTime));
    return perPull * pulls;
}

const Weapon* AutoplayPickup::Offered(const GameObject& player, Vector3* at) const {
    auto* hands = player.GetComponent<WeaponHandler>();
    if (!hands) return nullptr;
    // Asked every frame: the search by type allocates nothing.
    const Weapon* found = nullptr;
    world_.ForEachOfType<InGameWeaponPickupScript>([&](InGameWeaponPickupScript& pickup) {
        SwtichingWeaponsScript* selector = pickup.wSelector.Get();
        if (!selector || pickup.weaponID < 0 ||
            pickup.weaponID >= static_cast<int>(pickup.weaponOrgGameID.size()))
            return true;
        const int id = pickup.weaponOrgGameID[static_cast<size_t>(pickup.weaponID)];
        if (id < 0 || id >= static_cast<int>(selector->weaponNameArray.size())) return true;
        found = hands->FindWeapon(selector->weaponNameArray[static_cast<size_t>(id)]);
        if (found && at) *at = pickup.transform().position();
        return found == nullptr;
    });
    return found;
}

std::optional<Vector3> AutoplayPickup::Spot(const GameObject& player, const Weapon* held, float nearestEnemy,
                                            int watchers) {
    // Nothing to weigh while a switch draws the next gun or a grenade is in hand.
    if (!held || held->projectile.Get()) return {};
    Vector3 at;
    const Weapon* offered = Offered(player, &at);
    if (!offered || offered == held) return {};
    if (givenUp_ && Vector3::Distance(Flat(at), Flat(givenUpAt_)) < 0.5f) return {};
    if (WeaponWorth(*offered, kFightRange) < WeaponWorth(*held, kFightRange) * kBetterBy) return {};
    if (nearestEnemy < kEnemyClear || watchers > kMaxWatchers) return {};
    // A short walk on the mesh that ends on it.
    auto* nav = world_.GetService<Navigation>();
    const Vector3 feet = player.transform().position() - Vector3{0, kFeetBelowBody, 0};
    std::vector<Vector3> corners;
    if (!nav || !nav->CalculatePath(feet, at, corners) || corners.empty()) return {};
    float length = 0;
    Vector3 from = feet;
    for (const Vector3& c : corners) {
        length += Vector3::Distance(Flat(from), Flat(c));
        from = c;
    }
    if (length > kMaxWalk || Vector3::Distance(Flat(from), Flat(at)) > 1) return {};
    // Time spent walking there, counted afresh when the walk was broken off or it moved.
    const double now = world_.time().unscaledTime;
    if (chaseSince_ < 0 || now - lastAsked_ > 1 || Vector3::Distance(Flat(at), Flat(chasing_)) > 0.5f) {
        chaseSince_ = now;
        chasing_ = at;
    }
    lastAsked_ = now;
    if (now - chaseSince_ > kChaseSeconds) {
        givenUp_ = true;
        givenUpAt_ = at;
        return {};
    }
    return at;
}

void AutoplayPickup::Steer(GameObject& player, const Weapon* held) {
    FpsInputState& input = world_.Service<FpsInputState>();
    if (!held || held->projectile.Get() || input.move == Vector2{}) return;
    Vector3 at;
    const Weapon* offered = Offered(player, &at);
    if (!offered || offered == held || WeaponWorth(*offered, kFightRange) >= WeaponWorth(*held, kFightRange))
        return;
    const Vector3 here = player.transform().position();
    Vector3 toPickup = Flat(at - here);
    const float distance = toPickup.magnitude();
    if (distance > kKeepOff || distance < 1e-3f) return;
    toPickup = toPickup / distance;
    // The stick in the world: it moves relative to where the body faces.
    const float yaw = player.transform().eulerAngles().y * Mathf::Deg2Rad;
    const Vector3 forward{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
    const Vector3 dir = right * input.move.x + forward * input.move.y;
    const float towards = Vector3::Dot(dir, toPickup);
    if (towards <= 0) return;
    if (Vector3::Distance(Flat(at), Flat(avoiding_)) > 0.5f) {
        avoiding_ = at;
        avoidedFor_ = 0;
    }
    avoidedFor_ += world_.time().unscaledDeltaTime;
    if (avoidedFor_ > kSteerSeconds) return;
    // Slide round it: what is left of the walk once the part towards it is taken out, or, heading
    // straight at it, across.
    Vector3 slide = dir - toPickup * towards;
    if (slide.magnitude() < 0.2f * dir.magnitude()) slide = Vector3{toPickup.z, 0, -toPickup.x};
    slide = slide.normalized() * dir.magnitude();
    input.move = StickFor(slide, player);
}

void AutoplayPickup::Reset() {
    givenUp_ = false;
    chaseSince_ = -1;
    lastAsked_ = -1;
    avoidedFor_ = 0;
    avoiding_ = {};
}

}  // namespace ss
