#pragma once

namespace ss {

class GameObject;
class Text;
class World;

// The label with the weapon's in-level name that a loadout button carries at child 0, or null.
const Text* LoadoutLabel(const GameObject* button);

// The content rule "armoury": in the menu scene, the armoury's tables (models, prices, lock
// icons, statistic bars) have an entry per weapon id, prices rise in steps of 500, and every
// loadout button carries its weapon's name.
void AddArmouryRule(World& world);

}  // namespace ss
