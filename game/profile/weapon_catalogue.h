#pragma once
// The one numbering of the arsenal shared by the armoury, the loadout, the mission-complete offers
// and the in-level slots: ids 0 to 8, where 8 is the grenade stock. Prices and statistics are
// scene content, indexed by these ids; none live here.
#include <string_view>

namespace ss {

class ProfileStore;

namespace weapons {

inline constexpr int kCount = 9;            // ids 0..8
inline constexpr int kEquippableCount = 8;  // ids 0..7
inline constexpr int kFirstSoldId = 3;      // 0..2 are starters, never sold, always owned
inline constexpr int kGrenadesId = 8;
inline constexpr int kGatlingId = 7;
inline constexpr int kFreshEquippedId = 2;  // "EW" on a fresh profile
inline constexpr int kGrenadesPerPack = 6;

bool IsWeaponId(int id);      // 0..8
bool IsEquippableId(int id);  // 0..7: the grenade stock is not a weapon
bool IsStarterId(int id);     // 0..2

// The ownership key of ids 3 to 7; null for starters, the grenade stock and ids out of range.
const char* OwnershipKey(int id);
// Position of a sellable weapon's lock icon (ids 3..7 -> 0..4), or -1.
int LockIconIndex(int id);

// The armoury counts any non-zero ownership value as owned.
bool OwnedInArmoury(const ProfileStore& prefs, int id);
// The in-level slot switcher counts only exactly 1. Every writer writes 1, so the two agree.
bool OwnedInLevel(const ProfileStore& prefs, int id);
// Writes exactly 1 under the id's key (ids 3..7); false for any other id.
bool MarkOwned(ProfileStore& prefs, int id);

}  // namespace weapons

// In-level weapon names the game's rules test for (the FPS framework's weapon object names).
namespace weapon_names {
inline constexpr const char* Knife = "1Knife";
inline constexpr const char* Pistol = "2Pistol";    // first-run loadout slot one
inline constexpr const char* Shotgun = "3Shotgun";  // first-run loadout slot two
inline constexpr const char* AssaultRifle = "4AssaultRifle";
inline constexpr const char* GrenadeThrow = "5GrenadeThrow";
inline constexpr const char* GatlingGun = "7GatlingGun";
inline constexpr const char* AssaultSniper = "8AssaultSniper";
inline constexpr const char* GrenadeLauncher = "11GrenadeLauncherGun123";
}  // namespace weapon_names

// The FPS framework's inventory item type for the start-of-level grant's key ("knife" ->
// "Knife01"); empty for an unknown key. Keys are exact, "heavyMachineGun" included.
std::string_view InventoryItemType(std::string_view key);

}  // namespace ss
