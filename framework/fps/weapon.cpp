/*
 * Fires a weapon at a limited rate, either as rays that strike at once or as a spawned projectile.
 * TryFire starts a reload on an empty magazine, then checks readiness and calls Fire, which takes
 * the aim and mask from the WeaponHandler above and branches to Hitscan or Launch. Hitscan passes
 * what it hits to Strike. Reloads and the delay between shots are held as end times on the game
 * clock, so Update only has to notice when a reload is over.
 */
#include "framework/fps/weapon.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_pool.h"
#include "framework/fps/projectile.h"
#include "framework/fps/surface_identifier.h"
#include "framework/fps/weapon_handler.h"

namespace ss {

GameObject& ShotHit::object() const {
    return collider.gameObject();
}

void Weapon::Reflect(TypeBuilder<Weapon>& t) {
    t.Field("fireRate", &Weapon::fireRate)
        .Field("damage", &Weapon::damage)
        .Field("pellets", &Weapon::pellets)
        .Field("spread", &Weapon::spread)
        .Field("range", &Weapon::range)
        .Field("magazine", &Weapon::magazine)
        .Field("ammo", &Weapon::ammo)
        .Field("reloadTime", &Weapon::reloadTime)
        .Field("automatic", &Weapon::automatic)
        .Field("damageMessage", &Weapon::damageMessage)
        .Field("projectile", &Weapon::projectile)
        .Field("projectileSpeed", &Weapon::projectileSpeed)
        .Field("bloodEffect", &Weapon::bloodEffect)
        .Field("fireSound", &Weapon::fireSound)
        .Method("TryFire", &Weapon::TryFire)
        .Method("StartReload", &Weapon::StartReload);
}

void Weapon::Awake() {
    const std::string where = path() + " Weapon";
    // Reports a broken rule and puts the fallback in the field, so later code can rely on the
    // range: a fireRate of 0 becomes 1, which keeps the division in Fire valid.
    auto check = [&](bool ok, const char* field, const char* rule, auto fallback, auto& value) {
        if (ok) return;
        log().ContentError(where, std::string(field) + " " + rule);
        value = fallback;
    };
    check(fireRate > 0, "fireRate", "must be above 0", 1.0f, fireRate);
    check(pellets >= 1, "pellets", "must be at least 1", 1, pellets);
    check(spread >= 0, "spread", "must not be negative", 0.0f, spread);
    check(range > 0, "range", "must be above 0", 100.0f, range);
    check(magazine >= 0, "magazine", "must not be negative", 0, magazine);
    check(reloadTime >= 0, "reloadTime", "must not be negative", 0.0f, reloadTime);
    check(!damageMessage.empty(), "damageMessage", "must name a message", std::string("Damage"),
          damageMessage);
    // Comes after the magazine check, since it uses the corrected size: with a magazine of 12,
    // ammo of -1 or 20 becomes 12.
    if (ammo < 0 || ammo > magazine) ammo = magazine;
}

WeaponHandler* Weapon::handler() const {
    return GetComponentInParent<WeaponHandler>();
}

void Weapon::OnDisable() {
    reloading_ = false;
}  // holstering drops a reload

void Weapon::Update() {
    if (reloading_ && time().time >= reloadEnds_) {
        reloading_ = false;
        ammo = magazine;
    }
}

bool Weapon::readyToFire() const {
    return isActiveAndEnabled() && !reloading_ && time().time >= nextFire_ && (magazine == 0 || ammo > 0);
}

bool Weapon::TryFire() {
    // The reload begins here but ends in Update, so this call returns false even with a reloadTime
    // of 0.
    if (magazine > 0 && ammo <= 0 && !reloading_) StartReload();
    if (!readyToFire()) return false;
    Fire();
    return true;
}

bool Weapon::StartReload() {
    // Nothing to do counts as success, even on a disabled weapon.
    if (reloading_ || magazine == 0 || ammo >= magazine) return true;
    if (!isActiveAndEnabled()) return false;
    reloading_ = true;
    reloadEnds_ = time().time + reloadTime;
    return true;
}

void Weapon::Fire() {
    WeaponHandler* h = handler();
    if (!h) {
        log().ContentError(path() + " Weapon", "is not under a WeaponHandler");
        return;
    }
    // Counted from now, so time spent idle banks no extra shots; a fireRate of 5 waits 0.2 s.
    nextFire_ = time().time + 1.0 / fireRate;
    if (magazine > 0) --ammo;
    ++shots_;
    if (fireSound)
        if (auto* source = GetComponentInParent<AudioSource>()) source->PlayOneShot(fireSound);
    if (projectile)
        Launch(h->aimOrigin(), h->aimRotation(), h->shotMask());
    else
        Hitscan(h->aimOrigin(), h->aimRotation(), h->shotMask());
}

void Weapon::Hitscan(Vector3 origin, Quaternion aim, int mask) {
    Physics& physics = Physics::Of(world());
    for (int i = 0; i < pellets; ++i) {
        // The offset is applied in the view's own frame, up to `spread` degrees on each of two
        // axes. A spread of 0 draws no random numbers.
        Quaternion off = spread > 0 ? Quaternion::Euler(random().Range(-spread, spread),
                                                        random().Range(-spread, spread), 0)
                                    : Quaternion::identity();
        RaycastHit hit;
        // Each pellet carries the full damage: 8 pellets at 10 can deal 80.
        if (physics.Raycast(origin, aim * off * Vector3::forward(), hit, range, mask)) Strike(hit, damage);
    }
}

void Weapon::Strike(const RaycastHit& hit, float shotDamage) {
    ShotHit shot{*this, *hit.collider, hit.point, hit.normal, hit.distance, shotDamage};
    // The hook or the message may destroy what was hit, so the object is held by a Ref and tested
    // again after each.
    Ref<GameObject> target(&hit.collider->gameObject());
    if (auto& hook = world().Service<FpsHooks>().shotHit) hook(shot);
    if (!target) return;
    target->SendMessage(damageMessage, shot.damage, false);
    if (!target) return;
    if (auto* surface = target->GetComponent<SurfaceIdentifier>())
        surface->SpawnImpact(hit.point, hit.normal);
}

void Weapon::Launch(Vector3 origin, Quaternion aim, int mask) {
    Vector3 dir = aim * Vector3::forward();
    GameObject& copy = world().Service<FpsPool>().Spawn(*projectile, origin + dir * 0.5f, aim);
    // Launch follows the spawn because Projectile::OnEnable clears the velocity that Launch sets.
    if (auto* p = copy.GetComponent<Projectile>()) {
        p->Launch(dir * projectileSpeed, mask);
    } else {
        log().ContentError(path() + " Weapon.projectile",
                           "the template " + projectile->name + " has no Projectile");
    }
}

}  // namespace ss
