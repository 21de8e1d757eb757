/*
 * Fills a new profile with its starting values. Awake returns at once if the v1.0 marker is
 * nonzero; otherwise it walks the table of FirstRunDefaults in order, using the setter that fits
 * each value's type.
 */
#include "game/profile/gameplay_statistic.h"

#include <array>

#include "engine/core/world.h"
#include "engine/store/profile_store.h"
#include "game/profile/profile_keys.h"
#include "game/profile/weapon_catalogue.h"

namespace ss {

std::span<const ProfileDefault> FirstRunDefaults() {
    // New rows go above v1_0 and raise the 22: a size larger than the number of rows would leave
    // entries with a null key. The array is static because the returned span only points into it.
    static const std::array<ProfileDefault, 22> kDefaults{{
        {keys::weaponOne, weapon_names::Pistol},
        {keys::weaponTwo, weapon_names::Shotgun},
        {keys::currentCash, 0},
        {keys::EW, weapons::kFreshEquippedId},
        {keys::isMp5, 0},
        {keys::isAK47, 0},
        {keys::isAdShotGun, 0},
        {keys::isSniper, 0},
        {keys::isHMG, 0},
        {keys::isGatling, 0},
        {keys::isGrenadeLauncher, 0},
        {keys::LanguageSelectionT, 0},
        {keys::PoolEnvProgress, 1},
        {keys::TurrenEnvProgress, 1},
        {keys::ForestEnvProgress, 1},
        {keys::GrenadeCounter, 3},
        {keys::PE, 1},
        {keys::TE, 1},
        {keys::FE, 1},
        {keys::isAutoFire, 0},
        {keys::sensivity, 1},
        {keys::v1_0, 1},
    }};
    return kDefaults;
}

void GameplayStatistic::Awake() {
    ProfileStore& prefs = world().prefs();
    if (prefs.GetInt(keys::v1_0) != 0) return;
    for (const ProfileDefault& d : FirstRunDefaults()) {
        if (const int* i = std::get_if<int>(&d.value))
            prefs.SetInt(d.key, *i);
        else
            prefs.SetString(d.key, std::get<std::string_view>(d.value));
    }
}

}  // namespace ss
