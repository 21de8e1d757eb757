#pragma once
#include <set>
#include <string>

namespace ss {

class Scene;
class World;

// The names of the weapon objects under the player's camera in a level scene; empty when the
// scene has no player of the expected shape.
std::set<std::string> PlayerWeaponNames(const Scene& scene);

// The content rule "player": one player with its camera first, its managers, its own layer, the
// weapons the game names, and the weapon switcher's and pick-ups' tables naming those weapons.
void AddPlayerRule(World& world);

}  // namespace ss
