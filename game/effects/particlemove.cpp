/*
 * Scales each step by the frame's length, which keeps the pace independent of the frame rate:
 * speed 100 over 0.02 s moves 2 units.
 */
#include "game/effects/particlemove.h"

namespace ss {

void Particlemove::Reflect(TypeBuilder<Particlemove>& t) {
    t.Field("speed", &Particlemove::speed)
        .Field("TargetPosition", &Particlemove::TargetPosition)
        .Method("Assignposition", &Particlemove::AssignpositionOf);
}

void Particlemove::Update() {
    transform().Translate(Vector3::forward() * (speed * static_cast<float>(time().deltaTime)), Space::Self);
}

}  // namespace ss
