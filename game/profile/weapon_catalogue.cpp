/*
 * Answers questions about arsenal ids and keeps weapon ownership in the profile store.
 * OwnershipKey is the hub: the lock icons, both ownership tests and MarkOwned go through it, and
 * its null marks an id that is not sold as a weapon. The ownership tests therefore settle starters
 * before they look for a key.
 */
#include "game/profile/weapon_catalogue.h"

#include <array>
#include <utility>

#include "engine/store/profile_store.h"
#include "game/profile/profile_keys.h"

namespace ss {

namespace weapons {

bool IsWeaponId(int id) {
    return id >= 0 && id < kCount;
}
bool IsEquippableId(int id) {
    return id >= 0 && id < kEquippableCount;
}
bool IsStarterId(int id) {
    return id >= 0 && id < kFirstSoldId;
}

const char* OwnershipKey(int id) {
    switch (id) {
        case 3:
            return keys::isMp5;
        case 4:
            return keys::isAK47;
        case 5:
            return keys::isAdShotGun;
        case 6:
            return keys::isHMG;
        case 7:
            return keys::isGatling;
        default:
            return nullptr;
    }
}

int LockIconIndex(int id) {
    // Id 3 gives 0 and id 7 gives 4; the grenade stock, id 8, has no key and gives -1, not 5.
    return OwnershipKey(id) ? id - kFirstSoldId : -1;
}

bool OwnedInArmoury(const ProfileStore& prefs, int id) {
    if (IsStarterId(id)) return true;
    const char* key = OwnershipKey(id);
    return key && prefs.GetInt(key) != 0;
}

bool OwnedInLevel(const ProfileStore& prefs, int id) {
    if (IsStarterId(id)) return true;
    const char* key = OwnershipKey(id);
    // With a stored 2 this is false while OwnedInArmoury is true.
    return key && prefs.GetInt(key) == 1;
}

bool MarkOwned(ProfileStore& prefs, int id) {
    const char* key = OwnershipKey(id);
    // Starters are refused too, although they count as owned, so false does not mean that the
    // weapon is unavailable.
    if (!key) return false;
    prefs.SetInt(key, 1);
    return true;
}

}  // namespace weapons

std::string_view InventoryItemType(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kItems{{
        {"knife", "Knife01"},
        {"pistol", "Pistol01"},
        {"shotgun", "Shotgun01"},
        {"assaultrifle", "AssaultRifle01"},
        {"heavyMachineGun", "HeavyMachineGun01"},
        {"gatlingGun", "GatlingGun01"},
    }};
    // The match is case-sensitive, and the returned view points at a string literal, so it stays
    // valid after the call.
    for (const auto& [k, type] : kItems)
        if (k == key) return type;
    return {};
}

}  // namespace ss
