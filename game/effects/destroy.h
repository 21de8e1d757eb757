#pragma once
#include "engine/core/world.h"

namespace ss {

// Removes its object 10 seconds after its first frame (spent debris).
class destroy : public Behaviour {
public:
    static constexpr double kDelay = 10;

    void Start() override;
};

}  // namespace ss
