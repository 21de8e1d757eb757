#pragma once

namespace ss {

class World;

// The content rule "menu": one MainMenuManager, buttons for the three environments and for every
// level, the level panel's buttons, marks and pages, and the menu's sounds.
void AddMenuRule(World& world);
// The content rule "menu-offer", across the build: the menu has a MainMenuManager, offers at
// least as many levels as each environment has, and its loadout buttons name weapons the player
// has in every level scene, by the same weapon id.
void AddMenuOfferRule(World& world);

}  // namespace ss
