#include "game/effects/auto_disabler.h"

namespace ss {

void AutoDisabler::Reflect(TypeBuilder<AutoDisabler>& t) {
    t.Field("time", &AutoDisabler::time).Method("Disbaler", &AutoDisabler::StartDisbaler);
}

void AutoDisabler::OnEnable() {
    // A deactivation ends the previous wait, so each activation counts from its own start.
    StartCoroutine(Disbaler());
}

Routine AutoDisabler::Disbaler() {
    co_await WaitForSeconds(time);
    gameObject().SetActive(false);
}

}  // namespace ss
