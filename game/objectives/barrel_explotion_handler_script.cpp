/*
 * Wears a barrel down hit by hit and, once its health is used up, runs the whole explosion in one
 * call. DoDamageExplodeBarrel drives it: it places the effect, has Explode hurt and push the
 * agents in range, has Cube leave the blast volume, and breaks the barrel's mesh last. Explode and
 * Cube read the barrel's position themselves, so they can also be called by name.
 */
#include "game/objectives/barrel_explotion_handler_script.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "framework/ai/ai_health.h"
#include "framework/fx/mesh_fracture.h"
#include "game/objectives/objective_links.h"

namespace ss {

void BarrelExplotionHandlerScript::Reflect(TypeBuilder<BarrelExplotionHandlerScript>& t) {
    t.Field("health", &BarrelExplotionHandlerScript::health)
        .Field("explosion", &BarrelExplotionHandlerScript::explosion)
        .Field("CubeClone", &BarrelExplotionHandlerScript::CubeClone)
        .Field("explosiveRadius", &BarrelExplotionHandlerScript::explosiveRadius)
        .Field("damage", &BarrelExplotionHandlerScript::damage)
        .Field("explosiveForce", &BarrelExplotionHandlerScript::explosiveForce)
        .Method("DoDamageExplodeBarrel", &BarrelExplotionHandlerScript::DoDamageExplodeBarrel)
        .Method("Explode", &BarrelExplotionHandlerScript::Explode)
        .Method("Cube", &BarrelExplotionHandlerScript::Cube);
}

void BarrelExplotionHandlerScript::DoDamageExplodeBarrel() {
    // From the default 50 the hits leave 30, 10 and -10, so the third one explodes the barrel.
    health -= kHitDamage;
    if (health > 0) return;
    if (GameObject* effect = Required(*this, explosion, "explosion")) {
        GameObject* copy = world().Instantiate(*effect);
        copy->transform().SetPosition(transform().position());
    }
    Explode();
    Cube();
    // Kept last because the steps above still use the barrel's transform.
    MeshFracture::Break(gameObject());
}

void BarrelExplotionHandlerScript::Explode() {
    const Vector3 origin = transform().position();
    // Once per collider, not per agent: an agent with three colliders inside is hurt three times.
    for (Collider* c : Physics::Of(world()).OverlapSphere(origin, explosiveRadius)) {
        GameObject& hit = c->gameObject();
        // The collider may sit on a child object, so the health is searched for up through the
        // parents; colliders without one are skipped.
        AiHealth* receiver = hit.GetComponentInParent<AiHealth>();
        if (!receiver) continue;
        receiver->ApplyDamage(damage);
        if (auto* body = hit.GetComponentInParent<Rigidbody>())
            body->AddExplosionForce(explosiveForce, origin, explosiveRadius);
        else
            log().ContentError(Where(*this), hit.path() + " has a health receiver but no Rigidbody to push");
    }
}

// The blast volume is created unrotated, whatever way the barrel is lying.
void BarrelExplotionHandlerScript::Cube() {
    if (GameObject* blast = Required(*this, CubeClone, "CubeClone"))
        world().Instantiate(*blast, transform().position(), Quaternion::identity());
}

}  // namespace ss
