#pragma once
// The driver's "events": the advertising and analytics services' calls as one trail.
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/core/reflection.h"

namespace ss {

class ServiceRecord;
class World;

// Both services' calls as one trail whose indices never move: each read appends what is new. Like
// the services' own records it keeps only the latest events, so a long session stays flat.
class EventTrail {
public:
    static constexpr size_t kLimit = 2000;

    // The events from index `since` on, and the index the next read starts from.
    Json Since(World& world, size_t since);

private:
    // Calls the record has already dropped since the last read are skipped.
    void Pull(const ServiceRecord& record, size_t& seen);
    std::deque<Json> events_;
    std::vector<Json> pending_;
    size_t first_ = 0;  // index of events_[0] in the whole trail
    size_t adsSeen_ = 0, analyticsSeen_ = 0;
};

}  // namespace ss
