/*
 * Holds a squad's member list and turns a place in it into a formation slot behind the captain.
 * The link is stored on both sides, in members_ here and in each follower's captain field, which
 * SetMembers and Start fill in. A follower finds its place with IndexOf and passes it to
 * SlotPosition.
 */
#include "framework/ai/ai_squad_captain.h"

#include "framework/ai/ai_behaviour.h"
#include "framework/ai/ai_squad_follower.h"
#include "framework/ai/ai_util.h"

namespace ss {

void AiSquadCaptain::SetMembers(const std::vector<Ref<AiSquadFollower>>& list) {
    members_ = list;
    for (const Ref<AiSquadFollower>& m : members_)
        if (AiSquadFollower* f = m.Get()) f->captain = this;
}

// Content may list the members_ directly instead of handing them over.
void AiSquadCaptain::Start() {
    // Only followers without a captain are claimed, so a captain assigned earlier stands.
    for (const Ref<AiSquadFollower>& m : members_)
        if (AiSquadFollower* f = m.Get(); f && !f->captain) f->captain = this;
}

int AiSquadCaptain::IndexOf(const AiSquadFollower& member) const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].Get() == &member) return static_cast<int>(i);
    return -1;
}

// Two columns behind the captain, one row every two members_.
Vector3 AiSquadCaptain::SlotPosition(int index) const {
    const Transform& t = transform();
    Vector3 back = ai::Flat(t.forward()).normalized() * -1.0f;
    // Up cross forward gives right; back is the reverse of forward, hence the negation.
    Vector3 right = Vector3::Cross(Vector3::up(), back) * -1.0f;
    // A follower that is not on the list has index -1 and gets the spot straight behind the
    // captain.
    if (index < 0) return t.position() + back * spacing_;
    // With spacing 2.5, index 3 is in row 2 on the left: 5 behind and 1.25 to the side.
    const int pair = index / 2;
    float row = static_cast<float>(pair + 1);
    float side = index % 2 == 0 ? 1.0f : -1.0f;
    return t.position() + back * (row * spacing_) + right * (side * spacing_ * 0.5f);
}

void AiSquadCaptain::AlertMembers() {
    for (const Ref<AiSquadFollower>& m : members_)
        if (AiSquadFollower* f = m.Get())
            if (auto* b = f->GetComponent<AiBehaviour>()) b->Alert();
}

void AiSquadCaptain::SetSpacing(float v) {
    spacing_ = RequireAbove(v, 0, "spacing");
}

void AiSquadCaptain::Reflect(TypeBuilder<AiSquadCaptain>& t) {
    t.Field("members", &AiSquadCaptain::members_)
        .Property("spacing", &AiSquadCaptain::spacing, &AiSquadCaptain::SetSpacing)
        .Method("AlertMembers", &AiSquadCaptain::AlertMembers);
}

}  // namespace ss
