#pragma once

namespace ss {

class World;

// The content rule "hud": a level scene's tagged HUD objects and managers, one each, with the
// parts they use (the level manager's buttons and pictures, the voice-overs, the floating-text
// template, the crosshair).
void AddHudRule(World& world);

}  // namespace ss
