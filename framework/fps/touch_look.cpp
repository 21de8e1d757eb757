/*
 * Gathers the frame's look movement from the shared input state and the free fingers, scales it by
 * the sensitivity and passes it to the camera. The stored sensitivity step is read once, in Start.
 */
#include "framework/fps/touch_look.h"

#include "engine/store/profile_store.h"
#include "engine/ui/ui_system.h"
#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_camera.h"
#include "framework/fps/fps_hooks.h"

namespace ss {

void TouchLook::Reflect(TypeBuilder<TouchLook>& t) {
    t.Field("rotationSensitivity", &TouchLook::rotationSensitivity)
        .Method("ApplySensitivityStep", &TouchLook::ApplySensitivityStep);
}

void TouchLook::ApplySensitivityStep(int step) {
    switch (step) {
        case 0:
            rotationSensitivity = {0.15f, 0.1f};
            break;
        case 1:
            rotationSensitivity = {0.3f, 0.2f};
            break;
        case 2:
            rotationSensitivity = {0.4f, 0.3f};
            break;
        default:
            break;
    }
}

void TouchLook::Start() {
    ApplySensitivityStep(world().prefs().GetInt("sensivity"));
}

void TouchLook::Update() {
    Vector2 look = world().Service<FpsInputState>().look;
    // Fingers that went down off the controls drag the view.
    if (auto* ui = world().GetService<UiSystem>())
        for (int id : ui->ActivePointers()) look += ui->DragDelta(id);
    if (look.x == 0 && look.y == 0) return;
    // A dead player cannot turn the view; an object with no DamageHandler to be found still can.
    if (auto* health = GetComponentInParent<DamageHandler>(); health && health->isDead()) return;
    auto* camera = GetComponentInChildren<FpsCamera>();
    if (!camera) return;
    // The vertical part goes first, negated: at step 1 a look of (10, 5) becomes AddLook(-1, 3).
    camera->AddLook(-look.y * rotationSensitivity.y, look.x * rotationSensitivity.x);
}

}  // namespace ss
