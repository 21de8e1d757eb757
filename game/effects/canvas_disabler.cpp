/*
 * Switches the referenced panel object off on request; when the reference no longer leads to an
 * object, a content error is logged and nothing else changes.
 */
#include "game/effects/canvas_disabler.h"

#include "game/effects/effects_common.h"

namespace ss {

void CanvasDisabler::Reflect(TypeBuilder<CanvasDisabler>& t) {
    t.Field("canvas", &CanvasDisabler::canvas).Method("DisableCanvs", &CanvasDisabler::DisableCanvs);
}

void CanvasDisabler::DisableCanvs() {
    GameObject* target = canvas.Get();
    if (!target) {
        log().ContentError(Where(*this), "canvas is not set (or is gone): nothing to switch off");
        return;
    }
    target->SetActive(false);
}

}  // namespace ss
