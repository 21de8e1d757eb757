#pragma once
// The game's content rules for `sector-strike --validate`: what the scenes must hold so that the
// game's components find what they rely on (boot chain, menu, levels, player, HUD, bindings).

namespace ss {

class ContentValidator;

// Adds every game rule. Some rules compare scenes with each other (the menu's loadout against the
// player's weapons of every environment, the boot chain's order); they report when the validator
// reaches the last scene of the build.
void AddGameContentRules(ContentValidator& validator);

}  // namespace ss
