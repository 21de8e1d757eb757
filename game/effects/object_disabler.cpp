/*
 * Each activation queues the disabling step by name, so the string given to Invoke has to match
 * the one registered in Reflect.
 */
#include "game/effects/object_disabler.h"

#include "framework/fps/fps_pool.h"

namespace ss {

void ObjectDisabler::Reflect(TypeBuilder<ObjectDisabler>& t) {
    t.Field("disableTime", &ObjectDisabler::disableTime)
        .Field("isDiable", &ObjectDisabler::isDiable)
        .Method("ObjectDisablerMethod", &ObjectDisabler::ObjectDisablerMethod);
}

void ObjectDisabler::OnEnable() {
    Invoke("ObjectDisablerMethod", disableTime);
}

void ObjectDisabler::ObjectDisablerMethod() {
    // Read when the delay ends, so a change made meanwhile still counts.
    if (isDiable)
        gameObject().SetActive(false);
    else
        FpsDestroy(gameObject());
}

}  // namespace ss
