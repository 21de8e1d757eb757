/*
 * Registers the level manager link, and StopFireAnim so that it can be called by name.
 */
#include "game/player/main_canvas_controller.h"

#include "game/player/level_manager_script.h"

namespace ss {

void MainCanvasController::Reflect(TypeBuilder<MainCanvasController>& t) {
    t.Field("levelManager", &MainCanvasController::levelManager)
        .Method("StopFireAnim", &MainCanvasController::StopFireAnim);
}

}  // namespace ss
