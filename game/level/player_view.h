#pragma once
#include "engine/core/math.h"

namespace ss {

class Component;
class GameObject;

// Turns the FPS camera on the player's first child to the view angles (x pitch, then y yaw).
void SetPlayerViewAngles(const Component& who, GameObject& player, Vector2 angles);

}  // namespace ss
