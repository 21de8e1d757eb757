/*
 * Keeps the health of a character or prop and starts its death once. Damage runs the blast if one
 * is set up, lowers health, calls OnDamaged and, at zero or below, sends "Die" either at once or
 * through the DieAfter coroutine. Awake reports bad settings and replaces them, so the later code
 * can count on ordered delays.
 */
#include "framework/fps/damage_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "framework/fps/explosion_receiver.h"

namespace ss {

void DamageHandler::Reflect(TypeBuilder<DamageHandler>& t) {
    t.Field("health", &DamageHandler::health)
        .Field("maxHealth", &DamageHandler::maxHealth)
        .Field("minDeathDelay", &DamageHandler::minDeathDelay)
        .Field("maxDeathDelay", &DamageHandler::maxDeathDelay)
        .Field("explosiveRadius", &DamageHandler::explosiveRadius)
        .Field("damage", &DamageHandler::damage)
        .Field("explosiveForce", &DamageHandler::explosiveForce)
        .Field("deathSound", &DamageHandler::deathSound)
        .Method("Damage", &DamageHandler::Damage)
        .Method("Die", &DamageHandler::Die);
}

void DamageHandler::Awake() {
    audioSource = GetComponent<AudioSource>();
    const std::string where = path() + " " + typeName();
    // The negated comparison also catches NaN, which maxHealth <= 0 would let through.
    if (!(maxHealth > 0)) {
        log().ContentError(where, "maxHealth must be above 0, was " + std::to_string(maxHealth));
        maxHealth = 100;
    }
    if (minDeathDelay < 0 || maxDeathDelay < minDeathDelay) {
        log().ContentError(where, "death delays must satisfy 0 <= minDeathDelay <= maxDeathDelay, were " +
                                      std::to_string(minDeathDelay) + " and " +
                                      std::to_string(maxDeathDelay));
        // A minimum of 3 with a maximum of 1 becomes 1 and 1; -2 with 5 becomes 0 and 5.
        minDeathDelay = std::max(0.0f, std::min(minDeathDelay, maxDeathDelay));
        maxDeathDelay = std::max(minDeathDelay, maxDeathDelay);
    }
    if (explosiveRadius < 0) {
        log().ContentError(where, "explosiveRadius must not be negative");
        explosiveRadius = 0;
    }
}

void DamageHandler::Damage(float amount) {
    // A NaN would stay in health and, since NaN > 0 is false, start a death.
    if (!std::isfinite(amount)) {
        log().ContentError(path() + " " + typeName(), "damage is not a finite number");
        return;
    }
    // Only handlers set up as explosives blast; on anything else a hit would kill every agent near it.
    if (explosiveRadius > 0) Blast();
    // A negative amount heals, up to maxHealth: at 90 of 100, damage of -20 gives 100.
    health = std::min(health - amount, maxHealth);
    OnDamaged(amount);
    if (health > 0 || dying_) return;
    // Set before the message goes out, so damage dealt while "Die" is being handled cannot start a
    // second death.
    dying_ = true;
    double delay = maxDeathDelay > 0 ? random().Range(minDeathDelay, maxDeathDelay) : 0.0;
    // An inactive object hears no message now or later, so there is nothing to wait for.
    if (delay <= 0 || !gameObject().activeInHierarchy())
        SendMessage("Die", {}, false);
    else
        StartCoroutine(DieAfter(delay));
}

void DamageHandler::Die() {
    if (audioSource && deathSound) audioSource->PlayOneShot(deathSound);
}

Routine DamageHandler::DieAfter(double delay) {
    co_await WaitForSeconds(delay);
    SendMessage("Die", {}, false);
}

void DamageHandler::Blast() {
    Vector3 origin = transform().position();
    // The search uses kBlastReach whatever explosiveRadius is; the radius is only passed on to the
    // push below.
    for (Collider* c : Physics::Of(world()).OverlapSphere(origin, kBlastReach)) {
        GameObject& o = c->gameObject();
        bool reached = false;
        // Loops over a copy, because a kill may change the object's component list. Only the
        // collider's own object is asked, not its parents.
        for (Component* comp : std::vector<Component*>(o.components()))
            if (auto* r = dynamic_cast<IExplosionReceiver*>(comp)) {
                r->OnBlastKill(damage);
                reached = true;
            }
        if (!reached) continue;
        if (auto* body = o.GetComponentInParent<Rigidbody>())
            body->AddExplosionForce(explosiveForce, origin, explosiveRadius);
    }
}

}  // namespace ss
