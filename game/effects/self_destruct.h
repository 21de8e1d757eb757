#pragma once
#include "engine/core/world.h"

namespace ss {

// Destroys its own object `lifeTime` seconds after its first frame, switching `obj` off first.
class SelfDestruct : public Behaviour {
public:
    float lifeTime = 0;
    // On the game clock, so the pause holds it; a double, so a zero lifeTime is due at once.
    double dieTime = 0;
    Ref<GameObject> obj;

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<SelfDestruct>& t);
};

}  // namespace ss
