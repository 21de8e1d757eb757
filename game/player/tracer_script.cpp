/*
 * Start launches a coroutine that waits despawnTime seconds and then destroys the whole game
 * object, not just this component.
 */
#include "game/player/tracer_script.h"

namespace ss {

void TracerScript::Reflect(TypeBuilder<TracerScript>& t) {
    t.Field("despawnTime", &TracerScript::despawnTime);
}

void TracerScript::Start() {
    StartCoroutine(Despawn());
}

Routine TracerScript::Despawn() {
    co_await WaitForSeconds(despawnTime);
    world().Destroy(&gameObject());
}

}  // namespace ss
