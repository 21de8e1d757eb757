#pragma once
#include <string>

#include "engine/core/world.h"

namespace ss {

class Animation;
class NavMeshAgent;

// A clip-player character that walks between its scripted clips: while its agent moves it plays
// `walkClip`, while it stands `idleClip`, both looped; any other clip that plays (a shot, a
// reload) is left to finish first.
class GaitSwitch : public Behaviour {
public:
    std::string idleClip = "idle";
    std::string walkClip = "walk";
    float walkAbove = 0.3f;  // m/s

    void Update() override;
    static void Reflect(TypeBuilder<GaitSwitch>& t);

private:
    bool reported_ = false;
};

}  // namespace ss
