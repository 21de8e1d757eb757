/*
 * Deactivates the object instead of destroying it, so it can be switched on again later.
 */
#include "game/enemies/head_shot_disabler.h"

namespace ss {

void HeadShotDisabler::Reflect(TypeBuilder<HeadShotDisabler>& t) {
    t.Method("HeadShotDisabler_", &HeadShotDisabler::HeadShotDisabler_);
}

void HeadShotDisabler::HeadShotDisabler_() {
    gameObject().SetActive(false);
}

}  // namespace ss
