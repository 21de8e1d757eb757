/*
 * Passes an agent's requests on to the world's Navigation service, which holds the paths and does
 * the moving, while the agent itself keeps the checked tuning values. Enabling registers the agent
 * with the service and disabling removes it, so requests that change its path or place are dropped
 * unless it is active and enabled. The service is looked up afresh on each call, and its absence
 * gives false, zero or no action.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cstdio>

#include "engine/core/diagnostics.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace ss {

void NavMeshAgent::SetSpeed(float v) {
    speed_ = RequireAtLeast(v, 0, "speed");
}
void NavMeshAgent::SetAngularSpeed(float v) {
    angularSpeed_ = RequireAtLeast(v, 0, "angular speed");
}
void NavMeshAgent::SetAcceleration(float v) {
    acceleration_ = RequireAtLeast(v, 0, "acceleration");
}
void NavMeshAgent::SetStoppingDistance(float v) {
    stoppingDistance_ = RequireAtLeast(v, 0, "stopping distance");
}
void NavMeshAgent::SetRadius(float v) {
    // Tested before the assignment, so a radius that is too large throws and leaves the old one in
    // place.
    if (v > Navigation::kMaxAgentRadius)
        throw FieldError("agent radius must be at most " + Num(Navigation::kMaxAgentRadius) + ", got " +
                         Num(v));
    radius_ = RequireAbove(v, 0, "agent radius");
}
void NavMeshAgent::SetHeight(float v) {
    height_ = RequireAbove(v, 0, "agent height");
}

Navigation* NavMeshAgent::navigation() const {
    Navigation* nav = world().GetService<Navigation>();
    // The flag limits the error to one per agent, however often a script retries.
    if (!nav && !reportedNoService_) {
        reportedNoService_ = true;
        log().Error("NavMeshAgent at " + path() + ": no Navigation service in this world (InstallNav)");
    }
    return nav;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled()) {
        log().Error("NavMeshAgent at " + path() + ": SetDestination on a disabled or inactive agent");
        return false;
    }
    Navigation* nav = navigation();
    return nav && nav->RequestDestination(*this, target);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!isActiveAndEnabled()) return false;
    Navigation* nav = navigation();
    return nav && nav->WarpAgent(*this, position);
}

void NavMeshAgent::ResetPath() {
    if (Navigation* nav = world().GetService<Navigation>(); nav && isActiveAndEnabled())
        nav->ResetAgentPath(*this);
}

float NavMeshAgent::remainingDistance() const {
    Navigation* nav = world().GetService<Navigation>();
    // Zero without a service reads the same as having arrived.
    return nav ? nav->RemainingDistance(*this) : 0.0f;
}

void NavMeshAgent::OnEnable() {
    // Registration happens here alone, so the service has to be in the world before the agent is
    // enabled.
    if (Navigation* nav = navigation()) nav->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // Looked up directly, not through navigation(), so teardown without a service logs nothing.
    if (Navigation* nav = world().GetService<Navigation>()) nav->RemoveAgent(*this);
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    // Properties go through the setters, so reflected values meet the same range checks; the two
    // Fields below are bound straight to their members.
    t.Property("speed", &NavMeshAgent::speed, &NavMeshAgent::SetSpeed)
        .Property("angularSpeed", &NavMeshAgent::angularSpeed, &NavMeshAgent::SetAngularSpeed)
        .Property("acceleration", &NavMeshAgent::acceleration, &NavMeshAgent::SetAcceleration)
        .Property("stoppingDistance", &NavMeshAgent::stoppingDistance, &NavMeshAgent::SetStoppingDistance)
        .Property("radius", &NavMeshAgent::radius, &NavMeshAgent::SetRadius)
        .Property("height", &NavMeshAgent::height, &NavMeshAgent::SetHeight)
        .Property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace ss
