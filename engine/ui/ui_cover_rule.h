#pragma once
// The content rule "ui-cover": no invisible element may take the pointer from a control.

namespace ss {

class World;

// Reports every element that catches pointer input while drawing nothing (a fully transparent
// graphic that is no control's own) and lies above an interactable control it overlaps, on some
// screen of a canvas: a screen is a child of the canvas shown with what the canvas shows at load.
void AddUiCoverRule(World& world);

}  // namespace ss
