#pragma once
#include <cstdint>

#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh.h"

namespace ss {

class Navigation;

// Walks its object over the active navmesh as a member of the navigation crowd. The object's
// transform follows the agent (position on the mesh; rotation towards the movement when
// updateRotation); moving the transform from elsewhere teleports the agent there, as Warp does.
class NavMeshAgent : public Behaviour {
public:
    // Asks for a path to the point of the mesh nearest `target`; false when there is no mesh here,
    // the agent is off it or nothing walkable lies near the target. The path is computed in the
    // frame's navigation update: pathPending until then.
    bool SetDestination(Vector3 target);
    // Puts the agent on the mesh at the point nearest `position`, dropping its path; false when
    // there is no mesh near it (the agent is then left as it was).
    bool Warp(Vector3 position);
    void ResetPath();

    // A stopped agent keeps its path but does not move until it is let go.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool value) { isStopped_ = value; }

    // Metres along the path still to go: 0 without a path or at its end; while the path is pending,
    // the straight distance to the destination.
    float remainingDistance() const;
    bool pathPending() const { return pathPending_; }
    // Following a path that it has not yet finished.
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    // The point of the mesh that the last accepted SetDestination asked for.
    Vector3 destination() const { return destination_; }
    Vector3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    float speed() const { return speed_; }
    void SetSpeed(float v);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void SetAngularSpeed(float v);
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float v);
    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);

    // Slow down ahead of the stopping point to come to rest on it; off, the agent keeps its speed
    // until its last couple of radii (patrols that turn at each point).
    bool autoBraking = true;
    bool updateRotation = true;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<NavMeshAgent>& t);

private:
    friend class Navigation;
    Navigation* navigation() const;

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.4f;
    float height_ = 1.8f;
    bool isStopped_ = false;

    // Kept up to date by the navigation service.
    int crowdIndex_ = -1;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool resume_ = false;  // ask for the destination again once placed (the mesh changed)
    bool arrived_ = false;
    bool reportedUnplaced_ = false;
    mutable bool reportedNoService_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::Invalid;
    Vector3 destination_;
    Vector3 velocity_;
    float remaining_ = 0;  // along the corners ahead, up to the path's end if remainingExact_
    bool remainingExact_ = false;
    bool remainingKnown_ = false;
    Vector3 meshPosition_;      // where the crowd last put the agent
    Vector3 observedPosition_;  // the transform's position when last written or seen
    uint64_t observedStamp_ = 0;
};

}  // namespace ss
