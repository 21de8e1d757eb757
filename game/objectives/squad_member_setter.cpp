/*
 * Passes the squad list set on this component to the captain in one call made from Awake.
 */
#include "game/objectives/squad_member_setter.h"

#include "framework/ai/ai_squad_captain.h"
#include "framework/ai/ai_squad_follower.h"
#include "game/objectives/objective_links.h"

namespace ss {

void SquadMemberSetter::Reflect(TypeBuilder<SquadMemberSetter>& t) {
    t.Field("captain", &SquadMemberSetter::captain).Field("squadMembers", &SquadMemberSetter::squadMembers);
}

void SquadMemberSetter::Awake() {
    // Without a captain nothing is handed over; squadMembers goes across as it stands, empty or
    // not.
    if (AiSquadCaptain* leader = Required(*this, captain, "captain")) leader->SetMembers(squadMembers);
}

}  // namespace ss
