#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class AiBehaviour;

// A place in the level where a tactical agent stands while it fights. One agent at a time.
class AiCoverPoint : public Behaviour {
public:
    Ref<AiBehaviour> occupant;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<AiCoverPoint>& t);
};

// The enabled cover points of a world, so agents need not search the scene for them.
class AiCoverRegistry : public WorldService {
public:
    const std::vector<Ref<AiCoverPoint>>& points() const { return points_; }
    void Add(AiCoverPoint& point);
    void Remove(AiCoverPoint& point);

private:
    std::vector<Ref<AiCoverPoint>> points_;
};

}  // namespace ss
