/*
 * Exposes the player's action flags and weapon name by field name, and forwards a stomp to the
 * camera below the player.
 */
#include "framework/fps/player_event_handler.h"

#include "framework/fps/fps_camera.h"

namespace ss {

void PlayerEventHandler::Reflect(TypeBuilder<PlayerEventHandler>& t) {
    t.Field("currentWeaponName", &PlayerEventHandler::currentWeaponName)
        .Field("attackActive", &PlayerEventHandler::attackActive)
        .Field("aimActive", &PlayerEventHandler::aimActive)
        .Field("crouchActive", &PlayerEventHandler::crouchActive)
        .Field("jumpActive", &PlayerEventHandler::jumpActive)
        .Field("runActive", &PlayerEventHandler::runActive)
        .Method("CameraGroundStomp", &PlayerEventHandler::CameraGroundStomp);
}

void PlayerEventHandler::CameraGroundStomp(float strength) {
    // The camera is searched for on each call, so no pointer is kept that could go stale; with no
    // camera the stomp is dropped.
    if (auto* camera = GetComponentInChildren<FpsCamera>()) camera->GroundStomp(strength);
}

}  // namespace ss
