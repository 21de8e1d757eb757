/*
 * Swaps the weapon bar's picture to the one that shares the named weapon's index.
 */
#include "game/hud/weapon_bar_icons.h"

#include <algorithm>

#include "game/common/content_check.h"

namespace ss {

void WeaponBarIcons::Reflect(TypeBuilder<WeaponBarIcons>& t) {
    t.Field("weapons", &WeaponBarIcons::weapons)
        .Field("pictures", &WeaponBarIcons::pictures)
        .Field("icon", &WeaponBarIcons::icon);
}

void WeaponBarIcons::Show(const std::string& weaponName) {
    auto it = std::find(weapons.begin(), weapons.end(), weaponName);
    if (it == weapons.end()) return;
    // The index comes from `weapons`, so reordering one list without the other shows the wrong
    // picture.
    const AssetRef<Sprite>* picture = At(*this, pictures, static_cast<int>(it - weapons.begin()), "pictures");
    if (Image* image = Required(*this, icon, "icon"); image && picture) image->sprite = *picture;
}

}  // namespace ss
