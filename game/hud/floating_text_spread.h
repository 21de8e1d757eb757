#pragma once
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ss {

// On a floating damage number: each copy takes the next free place of a fan round where the
// template sits, then rises and fades over its life, so several numbers shown at once stay apart
// and readable.
class FloatingTextSpread : public Behaviour {
public:
    float riseSpeed = 120;  // canvas units a second
    float lifeTime = 0.9f;  // seconds to fade out
    float spacing = 70;     // between neighbouring places

    int slot() const { return slot_; }

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<FloatingTextSpread>& t);

private:
    int slot_ = -1;
    double born_ = 0;
    Vector2 home_;
};

}  // namespace ss
