#pragma once

namespace ss {

class World;

// The player controls' rules inside the FPS framework's handling, installed when the world is
// created (after the FPS module):
//   input start       the level manager is the LevelManagerScript on the object tagged "LevelManager"
//   crosshair         auto-fire is the level manager's isAutoFiring; the held weapon's name is the
//                     one ToGetActiveWeaponStatus publishes
//   shot hit          a hit on a collider tagged "Head" shows the headshot logo
//   explosion         the level manager plays its explosion sound
//   grenade re-equip  the fire button comes back if it was showing when the throw began
//   weapon scroller   with the opening episode's controller: its crosshair and the weapon label
// The touch look applies the stored "sensivity" itself when it starts (framework/fps/touch_look).
void InstallPlayerHooks(World& world);

}  // namespace ss
