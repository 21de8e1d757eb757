#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class AiSquadFollower;

// Leads a squad: keeps the member list it is handed, gives each member a slot behind it, and
// brings its members into a fight.
class AiSquadCaptain : public Behaviour {
public:
    const std::vector<Ref<AiSquadFollower>>& members() const { return members_; }
    // Hands the captain its squad; every listed member follows this captain from now on.
    void SetMembers(const std::vector<Ref<AiSquadFollower>>& list);
    // Where the member with this place in the list keeps itself.
    Vector3 SlotPosition(int index) const;
    int IndexOf(const AiSquadFollower& member) const;
    // Every member engages the captain's target.
    void AlertMembers();

    void Start() override;
    float spacing() const { return spacing_; }  // between formation slots
    void SetSpacing(float v);
    static void Reflect(TypeBuilder<AiSquadCaptain>& t);

private:
    std::vector<Ref<AiSquadFollower>> members_;
    float spacing_ = 2.5f;
};

}  // namespace ss
