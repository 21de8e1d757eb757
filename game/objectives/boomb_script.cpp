/*
 * Deals area damage a fixed delay after the object is enabled. Awake reserves the buffers,
 * OnEnable schedules Booooom by name, and Booooom queries the sphere, turns the hits into
 * references and damages those on the hit-box layer.
 */
#include "game/objectives/boomb_script.h"

#include "engine/physics/physics.h"
#include "framework/ai/ai_hit_box.h"
#include "game/objectives/objective_links.h"

namespace ss {

void Boomb_Script::Reflect(TypeBuilder<Boomb_Script>& t) {
    t.Field("coll", &Boomb_Script::coll).Method("Booooom", &Boomb_Script::Booooom);
}

void Boomb_Script::Awake() {
    // A blast's finds: room taken with the component rather than at the blast.
    coll.reserve(64);
    found_.reserve(64);
}

void Boomb_Script::OnEnable() {
    Invoke("Booooom", kDelay);
}

void Boomb_Script::Booooom() {
    coll.clear();
    Physics::Of(world()).OverlapSphere(transform().position(), kRadius, found_);
    // Held as references because damage may remove a collider still waiting in the list; Get then
    // gives null and the loop skips it.
    for (Collider* c : found_) coll.emplace_back(c);
    found_.clear();
    // Damage goes out per collider, so two colliders on one hit-box object cost it 200.
    for (const Ref<Collider>& ref : coll) {
        Collider* c = ref.Get();
        if (!c || c->gameObject().layer != kHitBoxLayer) continue;
        if (auto* hitBox = c->gameObject().GetComponent<AiHitBox>())
            hitBox->Damage(kDamage);
        else
            log().ContentError(Where(*this),
                               c->gameObject().path() + " is on the hit-box layer but has no AiHitBox");
    }
}

}  // namespace ss
