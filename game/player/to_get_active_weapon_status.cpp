/*
 * Copies the current weapon name from the PlayerEventHandler on the same object into two strings
 * at each Update; without a handler Update leaves both as they are, and Awake has logged a content
 * error.
 */
#include "game/player/to_get_active_weapon_status.h"

#include "framework/fps/player_event_handler.h"
#include "game/player/player_links.h"

namespace ss {

void ToGetActiveWeaponStatus::Reflect(TypeBuilder<ToGetActiveWeaponStatus>& t) {
    t.Field("activeWeaponName", &ToGetActiveWeaponStatus::activeWeaponName)
        .Field("currentWeapon", &ToGetActiveWeaponStatus::currentWeapon);
}

void ToGetActiveWeaponStatus::Awake() {
    instance = this;
    m_Player = GetComponent<PlayerEventHandler>();
    if (!m_Player) log().ContentError(Where(*this), "no PlayerEventHandler on this object");
}

void ToGetActiveWeaponStatus::Update() {
    PlayerEventHandler* events = m_Player.Get();
    if (!events) return;
    activeWeaponName = events->currentWeaponName;
    currentWeapon = events->currentWeaponName;
}

}  // namespace ss
