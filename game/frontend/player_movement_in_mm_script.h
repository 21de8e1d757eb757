#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class NavMeshAgent;

// The soldier of the menu's attract scene: walks his way points round and round.
class PlayerMOvementInMMScript : public Behaviour {
public:
    static constexpr float kArrivalDistance = 0.5f;

    std::vector<Ref<GameObject>> points;
    int destPoint = 0;  // index of the next way point
    Ref<NavMeshAgent> agent;

    void Start() override;
    void Update() override;
    // Sends the agent to way point destPoint and moves on to the next one, looping.
    void GotoNextPoint();

    static void Reflect(TypeBuilder<PlayerMOvementInMMScript>& t);
};

}  // namespace ss
