#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace ss {

// The weapon bar's picture of the weapon in hand: `pictures[i]` is the picture of in-level weapon
// `weapons[i]`. Every completed switch shows its weapon's picture, a pick-up or a loadout slot as
// much as the bar's own arrows.
class WeaponBarIcons : public Behaviour {
public:
    std::vector<std::string> weapons;
    std::vector<AssetRef<Sprite>> pictures;
    Ref<Image> icon;

    // Shows the picture of `weaponName`; a weapon without one leaves the picture as it is.
    void Show(const std::string& weaponName);
    static void Reflect(TypeBuilder<WeaponBarIcons>& t);
};

}  // namespace ss
