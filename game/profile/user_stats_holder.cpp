/*
 * Keeps one record alive across scene loads and finds it for other components. The first instance
 * to run Awake takes Instance and is kept through loads, while later copies destroy themselves.
 * Find returns that instance or, while Instance is empty, searches by tag.
 */
#include "game/profile/user_stats_holder.h"

#include "game/common/content_check.h"
#include "game/common/tags.h"

namespace ss {

void UserStatsHolder::Reflect(TypeBuilder<UserStatsHolder>& t) {
    t.Field("selectedWeaponOneName", &UserStatsHolder::selectedWeaponOneName)
        .Field("selectedWeaponTwoName", &UserStatsHolder::selectedWeaponTwoName)
        .Field("selectedEnvID", &UserStatsHolder::selectedEnvID)
        .Field("selectedLevelID", &UserStatsHolder::selectedLevelID)
        .Field("isWeaponSelectionOnMM", &UserStatsHolder::isWeaponSelectionOnMM);
}

void UserStatsHolder::Awake() {
    if (UserStatsHolder* first = Instance.Get(); first && first != this) {
        // Removed before the new scene's first Start, so no one reads the copy's empty fields.
        world().Destroy(&gameObject());
        return;
    }
    // A wrong tag or a parent is only reported: the record is still kept and registered, so Find
    // goes on working through Instance.
    if (!gameObject().CompareTag(kTag))
        log().ContentError(path(), std::string("the carry-over record's object must be tagged \"") + kTag +
                                       "\" (it is \"" + gameObject().tag + "\")");
    if (gameObject().parent())
        log().ContentError(path(),
                           "the carry-over record must be a root object; its whole root survives loads");
    world().DontDestroyOnLoad(gameObject());
    Instance = this;
}

UserStatsHolder* UserStatsHolder::Find(const Component& who) {
    if (UserStatsHolder* r = Instance.Get()) return r;
    // Reached while Instance is empty, for example when a caller's Awake runs before the record's
    // own. The result is not stored, which leaves registration to Awake.
    if (GameObject* o = who.world().FindWithTag(tags::MainDataHolder))
        if (auto* r = o->GetComponent<UserStatsHolder>()) return r;
    who.log().ContentError(Where(who), std::string("no carry-over record (an object tagged \"") +
                                           tags::MainDataHolder + "\" with a UserStatsHolder)");
    return nullptr;
}

}  // namespace ss
