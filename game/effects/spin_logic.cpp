#include "game/effects/spin_logic.h"

namespace ss {

void SpinLogic::Reflect(TypeBuilder<SpinLogic>& t) {
    t.Field("f_difX", &SpinLogic::f_difX)
        .Field("i_direction", &SpinLogic::i_direction)
        .Field("rotSpeed", &SpinLogic::rotSpeed);
}

void SpinLogic::Update() {
    // Lowering and then raising in one frame would leave a factor just above the rest value
    // stuck there; step towards it instead, landing on it.
    f_difX = Mathf::MoveTowards(f_difX, kRestFactor, kEaseStep);
    // A fixed step per frame, as the showcase was tuned.
    transform().Rotate(Vector3::down() * (f_difX * static_cast<float>(i_direction) * kDegreesPerFrame),
                       Space::Self);
    if (float dx = drag_.HorizontalMovement(*this); dx != 0)
        transform().Rotate(Vector3::up() * (-dx * rotSpeed), Space::World);
}

}  // namespace ss
