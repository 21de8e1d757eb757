#pragma once
#include "engine/core/world.h"

namespace ss {

// Removes a tracer once it has flown for its time.
class TracerScript : public Behaviour {
public:
    float despawnTime = 0;

    void Start() override;

    static void Reflect(TypeBuilder<TracerScript>& t);

private:
    Routine Despawn();
};

}  // namespace ss
