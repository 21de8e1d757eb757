/*
 * Adds up the horizontal movement of the pointers that were pressed on the owner's object. Each
 * call builds a new list of presses from the UI's active pointers: a press already in the old list
 * keeps its verdict, and a new one is tested with a ray through the main camera. Replacing the
 * list at the end is what forgets released pointers.
 */
#include "game/effects/touch_drag.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace ss::effects {

namespace {

constexpr int kIgnoreRaycastLayer = 2;

bool PressedOn(const GameObject& object, Vector2 point) {
    World& world = object.world();
    auto* physics = world.GetService<Physics>();
    Camera* camera = Camera::Main(world);
    if (!physics || !camera) return false;
    ScreenRay ray = ScreenPointToRay(*camera, point, UiScreenSize(world));
    RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, hit, camera->farClipPlane,
                          ~LayerBit(kIgnoreRaycastLayer), /*queryTriggers*/ true))
        return false;
    // Climbs from the object that was hit through its parents, so a hit on a child counts as a hit
    // on the object.
    for (const GameObject* o = hit.gameObject(); o; o = o->parent())
        if (o == &object) return true;
    return false;
}

}  // namespace

ScreenRay ScreenPointToRay(const Camera& camera, Vector2 point, Vector2 screen) {
    // With a 90 degree field of view on a 200 by 100 screen, point (150, 50) gives nx 0.5, ny 0
    // and aspect 2, so the local direction is (1, 0, 1) before it is normalized. A screen side of
    // zero counts as centred instead of dividing by zero.
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    const float nx = screen.x > 0 ? point.x / screen.x * 2 - 1 : 0;
    const float ny = screen.y > 0 ? point.y / screen.y * 2 - 1 : 0;
    const Transform& t = camera.transform();
    Vector3 local{nx * tanHalf * aspect, ny * tanHalf, 1};
    return {t.position(), t.TransformDirection(local.normalized())};
}

float TouchDrag::HorizontalMovement(const Component& owner) {
    auto* ui = owner.world().GetService<UiSystem>();
    if (!ui) return 0;
    std::vector<Press> now;
    float dx = 0;
    for (int id : ui->ActivePointers()) {
        const UiPointer* p = ui->Pointer(id);
        if (!p) continue;
        Press press{id, p->pressPosition, false};
        bool known = false;
        for (const Press& old : presses_)
            if (old.id == id && old.at == press.at) {
                press.onObject = old.onObject;
                known = true;
                break;
            }
        // Picked once, where it came down: a drag keeps its model however far it moves.
        if (!known) press.onObject = PressedOn(owner.gameObject(), press.at);
        if (press.onObject) dx += ui->DragDelta(id).x;
        now.push_back(press);
    }
    presses_ = std::move(now);
    return dx;
}

}  // namespace ss::effects
