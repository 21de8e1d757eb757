/*
 * Names the values stored in the player profile and gives each its kind. The constants are what
 * the game's code passes to the store, and Schema sorts the same constants into integers and
 * strings. A new key therefore takes two edits, the constant and its place in one of Schema's
 * lists, and the compiler does not notice if the second is forgotten.
 */
#pragma once
// Every key of the player profile, spelled once. The stored names are the format of the saved
// profile, misspellings and all, so they never change.

#include "engine/store/profile_store.h"

namespace ss::keys {

inline constexpr const char* v1_0 = "v1.0";  // first-run marker, written last
inline constexpr const char* currentCash = "currentCash";
// Starts at 3 in the first-run defaults.
inline constexpr const char* GrenadeCounter = "GrenadeCounter";
// This key and weaponTwo hold weapon names as text; the first run sets them to the pistol and the
// shotgun.
inline constexpr const char* weaponOne = "weaponOne";
inline constexpr const char* weaponTwo = "weaponTwo";
inline constexpr const char* EW = "EW";  // equipped weapon id
// The first run sets this key and the six after it, down to isGrenadeLauncher, to 0.
inline constexpr const char* isMp5 = "isMp5";
inline constexpr const char* isAK47 = "isAK47";
inline constexpr const char* isAdShotGun = "isAdShotGun";
inline constexpr const char* isHMG = "isHMG";
inline constexpr const char* isGatling = "isGatling";
inline constexpr const char* isSniper = "isSniper";
inline constexpr const char* isGrenadeLauncher = "isGrenadeLauncher";
// EnvironmentProgressKey returns this key and the next two for environment ids 1, 2 and 3; the
// first run sets each to 1.
inline constexpr const char* PoolEnvProgress = "PoolEnvProgress";
inline constexpr const char* TurrenEnvProgress = "TurrenEnvProgress";
inline constexpr const char* ForestEnvProgress = "ForestEnvProgress";
inline constexpr const char* PE = "PE";
inline constexpr const char* TE = "TE";
inline constexpr const char* FE = "FE";
// The first-run defaults hold no value for this key or the next three.
inline constexpr const char* modeunlockcheck_PoolEnv = "modeunlockcheck_PoolEnv";
inline constexpr const char* modeunlockcheck_TurrenEnv = "modeunlockcheck_TurrenEnv";
inline constexpr const char* isSound = "isSound";
inline constexpr const char* SoundInitialize = "SoundInitialize";
inline constexpr const char* isAutoFire = "isAutoFire";
// Stored as an integer, 1 after the first run.
inline constexpr const char* sensivity = "sensivity";
inline constexpr const char* languageID = "languageID";
// A separate key from languageID: this one is set to 0 on the first run, while languageID has no
// default there.
inline constexpr const char* LanguageSelectionT = "LanguageSelectionT";
inline constexpr const char* MMTutorial = "MMTutorial";
// Written as 1 by ConsentScript::Yes and not part of the first-run defaults; a nonzero value makes
// the consent step skip its dialog.
inline constexpr const char* IsFirstTime = "IsFirstTime";
inline constexpr const char* ClickedLevel = "ClickedLevel";
inline constexpr const char* tempEnvID = "tempEnvID";
inline constexpr const char* FirstAd = "FirstAd";

// The kind of every key above, for the profile's check at open: a text "currentCash" would read
// as 0 and be overwritten.
inline ProfileSchema Schema() {
    ProfileSchema schema;
    // The integer keys; the kind must match the setter used for the key, here SetInt.
    for (const char* key : {v1_0,
                            currentCash,
                            GrenadeCounter,
                            EW,
                            isMp5,
                            isAK47,
                            isAdShotGun,
                            isHMG,
                            isGatling,
                            isSniper,
                            isGrenadeLauncher,
                            PoolEnvProgress,
                            TurrenEnvProgress,
                            ForestEnvProgress,
                            PE,
                            TE,
                            FE,
                            modeunlockcheck_PoolEnv,
                            modeunlockcheck_TurrenEnv,
                            isSound,
                            SoundInitialize,
                            isAutoFire,
                            sensivity,
                            languageID,
                            LanguageSelectionT,
                            MMTutorial,
                            IsFirstTime,
                            ClickedLevel,
                            tempEnvID,
                            FirstAd})
        schema.emplace(key, ProfileKind::Int);
    // GameplayStatistic writes weapon names here with SetString, so listing these two as integers
    // would contradict what is stored.
    for (const char* key : {weaponOne, weaponTwo}) schema.emplace(key, ProfileKind::String);
    return schema;
}

}  // namespace ss::keys
