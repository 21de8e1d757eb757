/*
 * Forwards a hit's damage to the onHit bindings; while the component is inactive or disabled, the
 * hit does nothing.
 */
#include "framework/fps/hit_events.h"

namespace ss {

void HitEvents::Reflect(TypeBuilder<HitEvents>& t) {
    t.Field("onHit", &HitEvents::onHit).Method("Damage", &HitEvents::Damage);
}

void HitEvents::Damage(float damage) {
    if (!isActiveAndEnabled()) return;
    MethodArg value = damage;
    InvokeBindings(world(), onHit, &value, path() + " onHit");
}

}  // namespace ss
