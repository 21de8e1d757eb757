/*
 * Start turns lifeTime into a deadline and Update compares the clock with it, so a dieTime filled
 * in beforehand is overwritten.
 */
#include "game/effects/self_destruct.h"

#include "game/effects/effects_common.h"

namespace ss {

void SelfDestruct::Reflect(TypeBuilder<SelfDestruct>& t) {
    t.Field("lifeTime", &SelfDestruct::lifeTime)
        .Field("dieTime", &SelfDestruct::dieTime)
        .Field("obj", &SelfDestruct::obj);
}

void SelfDestruct::Start() {
    dieTime = time().time + lifeTime;
}

void SelfDestruct::Update() {
    if (!effects::Reached(time().time, dieTime)) return;
    // Optional: with obj unset, only the own object goes.
    if (GameObject* other = obj.Get()) other->SetActive(false);
    world().Destroy(&gameObject());
}

}  // namespace ss
