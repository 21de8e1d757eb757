/*
 * Keeps the world's list of cover points in step with which of them are enabled; a point that is
 * disabled also gives up its occupant.
 */
#include "framework/ai/ai_cover_point.h"

#include <algorithm>

#include "framework/ai/ai_behaviour.h"

namespace ss {

void AiCoverRegistry::Add(AiCoverPoint& point) {
    // Removing first keeps a point from being listed twice.
    Remove(point);
    points_.emplace_back(&point);
}

void AiCoverRegistry::Remove(AiCoverPoint& point) {
    std::erase_if(points_, [&](const Ref<AiCoverPoint>& r) { return !r || r.Get() == &point; });
}

void AiCoverPoint::OnEnable() {
    if (auto* reg = world().GetService<AiCoverRegistry>()) reg->Add(*this);
}

void AiCoverPoint::OnDisable() {
    occupant = nullptr;
    if (auto* reg = world().GetService<AiCoverRegistry>()) reg->Remove(*this);
}

void AiCoverPoint::Reflect(TypeBuilder<AiCoverPoint>&) {}

}  // namespace ss
