#pragma once
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_binding.h"

namespace ss {

// Lets content decide what a shot does to an object that keeps no health of its own (a barrel, a
// switch): it answers the shots' damage message by calling the bindings of `onHit`, in order.
// A binding marked dynamic receives the damage of the hit.
class HitEvents : public Behaviour {
public:
    std::vector<UiBinding> onHit;

    void Damage(float damage);
    static void Reflect(TypeBuilder<HitEvents>& t);
};

}  // namespace ss
