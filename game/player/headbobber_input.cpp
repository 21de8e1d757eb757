/*
 * Each frame writes the player's move input into the bob's `h` and `v`, or the default vector when
 * the player is not walking.
 */
#include "game/player/headbobber_input.h"

#include "framework/fps/damage_handler.h"
#include "framework/fps/fps_controller.h"
#include "framework/fps/fps_hooks.h"
#include "game/common/content_check.h"
#include "game/player/headbobber.h"

namespace ss {

void HeadbobberInput::Reflect(TypeBuilder<HeadbobberInput>& t) {
    t.Field("bob", &HeadbobberInput::bob);
}

void HeadbobberInput::Start() {
    if (!bob) bob = GetComponentInChildren<Headbobber>(true);
}

void HeadbobberInput::Update() {
    Headbobber* b = Required(*this, bob, "bob (a Headbobber below this object)");
    if (!b) return;
    Vector2 move;
    auto* input = world().GetService<FpsInputState>();
    auto* mover = GetComponent<FpsController>();
    auto* health = GetComponent<DamageHandler>();
    // Input service and controller must both exist, but a missing DamageHandler counts as alive.
    // With time stopped deltaTime is 0, so a pause ends the walk too.
    const bool walking =
        input && mover && mover->grounded() && (!health || !health->isDead()) && time().deltaTime > 0;
    if (walking) move = input->move;
    b->h = move.x;
    b->v = move.y;
}

}  // namespace ss
