/*
 * Sends the agent from one way point to the next in a closed loop. Start finds the agent and sets
 * the first destination; Update asks for the next one on arrival.
 */
#include "game/frontend/player_movement_in_mm_script.h"

#include "engine/nav/nav_mesh_agent.h"
#include "game/frontend/menu_content.h"

namespace ss {

void PlayerMOvementInMMScript::Reflect(TypeBuilder<PlayerMOvementInMMScript>& t) {
    t.Field("points", &PlayerMOvementInMMScript::points)
        .Field("destPoint", &PlayerMOvementInMMScript::destPoint)
        .Method("GotoNextPoint", &PlayerMOvementInMMScript::GotoNextPoint);
}

void PlayerMOvementInMMScript::Start() {
    agent = GetComponent<NavMeshAgent>();
    NavMeshAgent* a = Required(*this, agent, "agent (a NavMeshAgent on this object)");
    if (!a) return;
    // He walks through the way points rather than halting at each.
    a->autoBraking = false;
    GotoNextPoint();
}

void PlayerMOvementInMMScript::Update() {
    NavMeshAgent* a = agent.Get();
    // While a path is pending, the remaining distance does not yet describe the new destination,
    // and reading it could skip a way point.
    if (a && !a->pathPending() && a->remainingDistance() < kArrivalDistance) GotoNextPoint();
}

void PlayerMOvementInMMScript::GotoNextPoint() {
    NavMeshAgent* a = agent.Get();
    if (points.empty() || !a) return;
    const int count = static_cast<int>(points.size());
    if (destPoint < 0 || destPoint >= count) {
        ReportMissingEntry(*this, "points", destPoint, points.size());
        destPoint = 0;
    }
    // The index moves on before the lookup, so an empty entry cannot hold up the round. With 3
    // points it runs 0, 1, 2, 0.
    int at = destPoint;
    destPoint = (destPoint + 1) % count;
    if (GameObject* point = Required(*this, points, at, "points"))
        a->SetDestination(point->transform().position());
}

}  // namespace ss
