/*
 * Points the player's view by passing the angles to the FpsCamera on the player's first child;
 * without that child or camera it logs an error in the caller's name and changes nothing.
 */
#include "game/level/player_view.h"

#include "engine/core/world.h"
#include "framework/fps/fps_camera.h"
#include "game/level/level_links.h"

namespace ss {

void SetPlayerViewAngles(const Component& who, GameObject& player, Vector2 angles) {
    Transform* eyes = player.transform().GetChild(0);
    auto* camera = eyes ? eyes->gameObject().GetComponent<FpsCamera>() : nullptr;
    if (!camera) {
        who.log().ContentError(Where(who), player.path() + " has no FpsCamera on its first child");
        return;
    }
    camera->SetViewAngles(angles.x, angles.y);
}

}  // namespace ss
