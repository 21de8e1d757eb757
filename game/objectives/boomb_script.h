#pragma once
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace ss {

class Collider;

// On an explosion object: two seconds after each activation, every enemy hit box within 5 units
// takes 100 damage.
class Boomb_Script : public Behaviour {
public:
    static constexpr float kDelay = 2;
    static constexpr float kRadius = 5;
    static constexpr float kDamage = 100;
    static constexpr int kHitBoxLayer = 25;

    std::vector<Ref<Collider>> coll;  // the last blast's query

    void Awake() override;
    void OnEnable() override;
    void Booooom();

    static void Reflect(TypeBuilder<Boomb_Script>& t);

private:
    std::vector<Collider*> found_;  // the query's answer, before it is kept as references
};

}  // namespace ss
