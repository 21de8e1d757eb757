/*
 * Turns by pixels times rotSpeed, with no frame time in it: 2 pixels to the right at 60 give -120
 * degrees.
 */
#include "game/effects/rotate_with_touch.h"

namespace ss {

void rotateWithTouch::Reflect(TypeBuilder<rotateWithTouch>& t) {
    t.Field("rotSpeed", &rotateWithTouch::rotSpeed);
}

void rotateWithTouch::Update() {
    if (float dx = drag_.HorizontalMovement(*this); dx != 0)
        transform().Rotate(Vector3::up() * (-dx * rotSpeed), Space::World);
}

}  // namespace ss
