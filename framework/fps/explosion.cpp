/*
 * Damages and pushes what lies within the radius when its object is enabled, then schedules the
 * object's removal. Explode first collects its targets and only then applies the effects:
 * receivers, then damage handlers, then the push on bodies. One set of seen addresses serves all
 * three lists.
 */
#include "framework/fps/explosion.h"

#include <algorithm>
#include <unordered_set>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/explosion_receiver.h"
#include "framework/fps/fps_hooks.h"
#include "framework/fps/fps_pool.h"

namespace ss {

void Explosion::Reflect(TypeBuilder<Explosion>& t) {
    t.Field("radius", &Explosion::radius)
        .Field("damage", &Explosion::damage)
        .Field("force", &Explosion::force)
        .Field("lifetime", &Explosion::lifetime)
        .Field("layerMask", &Explosion::layerMask);
}

// Tied to enabling, so an object that is switched off and on again explodes again.
void Explosion::OnEnable() {
    Explode();
    FpsDestroy(gameObject(), std::max(lifetime, 0.0f));
}

void Explosion::Explode() {
    if (radius < 0) {
        log().ContentError(path() + " Explosion", "radius must not be negative");
        radius = 0;
    }
    Vector3 origin = transform().position();
    reached_ = 0;
    // Each receiver and each body once, however many of its colliders are inside.
    std::unordered_set<const void*> seen;
    // Damage may destroy other targets, so handlers and bodies are held as Ref and tested again
    // before use.
    std::vector<Ref<DamageHandler>> handlers;
    std::vector<IExplosionReceiver*> receivers;
    std::vector<Ref<Rigidbody>> bodies;
    for (Collider* c : Physics::Of(world()).OverlapSphere(origin, radius, layerMask, false)) {
        // Climbs to the root, so a collider on a limb reaches the health component higher up.
        for (GameObject* o = &c->gameObject(); o; o = o->parent()) {
            for (Component* comp : o->components()) {
                // A component that is both kinds is taken as a handler only, so it is damaged
                // once.
                if (auto* h = dynamic_cast<DamageHandler*>(comp)) {
                    if (seen.insert(h).second) handlers.push_back(h);
                } else if (auto* r = dynamic_cast<IExplosionReceiver*>(comp)) {
                    if (seen.insert(r).second) receivers.push_back(r);
                }
            }
        }
        if (Rigidbody* body = c->attachedRigidbody(); body && seen.insert(body).second)
            bodies.push_back(body);
    }
    // The full damage is passed on at any distance from the origin.
    for (IExplosionReceiver* r : receivers) r->OnExplosionDamage(damage, origin);
    for (auto& h : handlers)
        if (h) h->Damage(damage);
    for (auto& b : bodies)
        if (b) b->AddExplosionForce(force, origin, radius);
    // Bodies are left out: a crate with only a Rigidbody is pushed but not counted.
    reached_ = static_cast<int>(receivers.size() + handlers.size());

    // A source that plays by itself is the explosion's sound; otherwise the game gives it one.
    auto* source = GetComponent<AudioSource>();
    if (!source || !source->playOnAwake)
        if (auto& hook = world().Service<FpsHooks>().explosion) hook(*this);
}

}  // namespace ss
